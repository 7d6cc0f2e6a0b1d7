#include "app/platform/file_url.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(FileUrl, PercentEncodesEverythingButUnreservedCharactersAndSeparators) {
    const struct { const char* path; const char* url; } cases[] = {
        {"/opt/velmo/doc/en/help.html", "file:///opt/velmo/doc/en/help.html"},
        {"/opt/my app/help.html", "file:///opt/my%20app/help.html"},
        {"/a/100%/#1?.html", "file:///a/100%25/%231%3F.html"},
        {"/Prog\xC4\x9E\xC3\xBC\xC5\x9F/help.html", "file:///Prog%C4%9E%C3%BC%C5%9F/help.html"},
        {"/a+b&c=d;e,f'(g)!$*@:h[i]", "file:///a%2Bb%26c%3Dd%3Be%2Cf%27%28g%29%21%24%2A%40%3Ah%5Bi%5D"},
        {"/keep-._~Az09", "file:///keep-._~Az09"},
        {"/a\\b", "file:///a%5Cb"},  // an ordinary character in a POSIX name
        {"/\xFF", "file:///%FF"},    // bytes that are no UTF-8 pass as they are
        {"C:\\a b\\help.html", "file:///C:/a%20b/help.html"},
        {"c:/Program Files/Velmo/doc/tr/help.html", "file:///c:/Program%20Files/Velmo/doc/tr/help.html"},
        {"D:\\Prog\xC4\x9E\\x:y#.html", "file:///D:/Prog%C4%9E/x%3Ay%23.html"},
        {"\\\\server\\share\\doc\\help.html", "file://server/share/doc/help.html"},
    };
    // Streaming the path after the check makes a failure name its case.
    for (const auto& c : cases) EXPECT_EQ(file_url(c.path), c.url) << c.path;
}

}  // namespace
}  // namespace velmo
