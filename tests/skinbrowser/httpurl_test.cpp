#include "skinbrowser/httpurl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

struct UrlCase {
    const char* url;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    int port;
    const char* path;
};

TEST(SplitUrl, Parts)
{
    const UrlCase cases[] = {
        {"http://www.example.com/skins/a.jpg", "http", "", "", "www.example.com", 80, "/skins/a.jpg"},
        {"www.example.com/skins/a.jpg", "http", "", "", "www.example.com", 80, "/skins/a.jpg"},
        {"http://host", "http", "", "", "host", 80, "/"},
        {"https://host:8443/x", "https", "", "", "host", 8443, "/x"},
        {"https://host/x", "https", "", "", "host", 443, "/x"},
        {"ftp://host/pub/f.txt", "ftp", "", "", "host", 21, "/pub/f.txt"},
        {"ftp://bob:secret@host:2121/f", "ftp", "bob", "secret", "host", 2121, "/f"},
        {"http://bob@host/", "http", "", "", "host", 80, "/"},
        {"http://host:/p", "http", "", "", "host", 0, "/p"},
        {"http://127.0.0.1:8080/skins/acs//G//S.jpg", "http", "", "", "127.0.0.1", 8080, "/skins/acs//G//S.jpg"},
        // No "/" after the colon: the whole text is host and path of an http URL.
        {"host:81/p", "http", "", "", "host", 81, "/p"},
        {"", "http", "", "", "", 80, "/"},
    };
    for (const UrlCase& c : cases) {
        CUrlParts parts;
        ASSERT_TRUE(SplitUrl(c.url, parts)) << c.url;
        EXPECT_STREQ(c.scheme, parts.strScheme) << c.url;
        EXPECT_STREQ(c.user, parts.strUser) << c.url;
        EXPECT_STREQ(c.password, parts.strPassword) << c.url;
        EXPECT_STREQ(c.host, parts.strHost) << c.url;
        EXPECT_EQ(c.port, parts.nPort) << c.url;
        EXPECT_STREQ(c.path, parts.strPath) << c.url;
    }
}

TEST(SplitUrl, PartsOfMoreThan1023CharactersAreRefused)
{
    CUrlParts parts;
    parts.strHost = "kept";
    const std::string long1023(1023, 'a'), long1024(1024, 'a');
    EXPECT_TRUE(SplitUrl(("http://h/" + long1023.substr(1)).c_str(), parts));
    EXPECT_EQ(1023, parts.strPath.GetLength());
    parts.strHost = "kept";
    EXPECT_FALSE(SplitUrl(("http://h/" + long1024.substr(1)).c_str(), parts));
    EXPECT_FALSE(SplitUrl(("http://" + long1024 + "/").c_str(), parts));
    EXPECT_FALSE(SplitUrl(("http://" + long1024 + ":x@h/").c_str(), parts));
    EXPECT_STREQ("kept", parts.strHost);
}

TEST(HttpScheme, CodesAndPorts)
{
    EXPECT_EQ(HTTP_SCHEME_HTTPS, HttpSchemeCode("https"));
    EXPECT_EQ(HTTP_SCHEME_HTTP, HttpSchemeCode("http"));
    EXPECT_EQ(HTTP_SCHEME_HTTP, HttpSchemeCode("httpx"));
    EXPECT_EQ(HTTP_SCHEME_FTP, HttpSchemeCode("ftp"));
    EXPECT_EQ(HTTP_SCHEME_NONE, HttpSchemeCode("gopher"));
    EXPECT_EQ(HTTP_SCHEME_NONE, HttpSchemeCode("HTTP"));
    EXPECT_EQ(21, HttpDefaultPort(HTTP_SCHEME_FTP));
    EXPECT_EQ(80, HttpDefaultPort(HTTP_SCHEME_HTTP));
    EXPECT_EQ(443, HttpDefaultPort(HTTP_SCHEME_HTTPS));
}

TEST(HttpBodies, FormBodyIsUnescapedPairs)
{
    CHttpArguments args;
    EXPECT_STREQ("", HttpFormBody(args));
    args.push_back(std::make_unique<CHttpArgument>("n", "5", false));
    args.push_back(std::make_unique<CHttpArgument>("s", "x y", false));
    EXPECT_STREQ("n=5&s=x y", HttpFormBody(args));
}

TEST(HttpBodies, MultipartBodyByteForByte)
{
#ifdef _WIN32
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    char file[MAX_PATH];
    GetTempFileNameA(dir, "vmp", 0, file);
    std::string filePath = file;
#else
    char path[] = "/tmp/veltran-multipartXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::string filePath = path;
#endif
    FILE* f = std::fopen(filePath.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::string content(3000, '\0');
    for (size_t i = 0; i < content.size(); i++)
        content[i] = char(i * 7);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);

    CHttpArguments args;
    const std::string bigValue(10000, 'v'); // beyond a text argument's first allowance
    args.push_back(std::make_unique<CHttpArgument>("name", bigValue.c_str(), false));
    args.push_back(std::make_unique<CHttpArgument>("up", filePath.c_str(), true));
    args.push_back(std::make_unique<CHttpArgument>("gone", "/no/such/file", true));
    const std::vector<BYTE> body = HttpMultipartBody(args);

    const std::string b = "--MULTI-PARTS-FORM-DATA-BOUNDARY";
    const std::string expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n" + bigValue
                                 + "\r\n" + "--" + b + "\r\nContent-Disposition: form-data; name=\"up\"; filename=\""
                                 + filePath + "\"\r\n\r\n" + content + "\r\n" + "--" + b
                                 + "\r\nContent-Disposition: form-data; name=\"gone\"; filename=\"/no/such/file\"\r\n\r\n"
                                 + "--" + b + "--\r\n";
    EXPECT_EQ(expected, std::string(body.begin(), body.end()));
    std::remove(filePath.c_str());
}

TEST(HttpBodies, CookieUrlCarriesOnlyAForeignPort)
{
    EXPECT_STREQ("http://h:8080/p", HttpCookieUrl(HTTP_SCHEME_HTTP, "h", 8080, "/p"));
    EXPECT_STREQ("http://h/p", HttpCookieUrl(HTTP_SCHEME_HTTP, "h", 80, "/p"));
    EXPECT_STREQ("https://h/p", HttpCookieUrl(HTTP_SCHEME_HTTPS, "h", 443, "/p"));
    EXPECT_STREQ("https://h:80/p", HttpCookieUrl(HTTP_SCHEME_HTTPS, "h", 80, "/p"));
}

} // namespace
