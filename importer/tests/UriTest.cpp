// Tests of URI parsing, reference resolution and re-encoding, which decide
// what the web loader requests.
#include <gtest/gtest.h>

#include "importer/Uri.h"

namespace siteview {
namespace {

TEST(UriTest, ParsesTheFiveParts) {
    // The scheme is lower-cased and the rest keeps its spelling. User and port stay inside the
    // authority, and the separators ? and # belong to no part but come back in ToString.
    const std::optional<Uri> uri = Uri::Parse("HTTPS://user@host:8080/a/b.gltf?x=1&y=2#frag");
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->scheme, "https");
    EXPECT_EQ(uri->authority, "user@host:8080");
    EXPECT_EQ(uri->path, "/a/b.gltf");
    EXPECT_EQ(uri->query, "x=1&y=2");
    EXPECT_EQ(uri->fragment, "frag");
    EXPECT_EQ(uri->LastSegment(), "b.gltf");
    EXPECT_TRUE(uri->IsWebAddress());
    EXPECT_EQ(uri->ToString(), "https://user@host:8080/a/b.gltf?x=1&y=2#frag");
}

TEST(UriTest, RefusesWhatBreaksTheSyntax) {
    // In order: a raw space, an escape that is not hex, an escape cut short, a scheme starting
    // with a digit, a control character, a space in the host, and a lone percent sign.
    for (const char* text : {"http://host/a b", "http://host/%zz", "http://host/%4", "1http://host/",
                             "http://host/\x01", "http://ho st/", "%"}) {
        EXPECT_FALSE(Uri::Parse(text)) << text;
    }
    // The same text is a sound reference, as the next line shows; it fails here only because it
    // has no scheme.
    EXPECT_FALSE(Uri::ParseAbsolute("relative/path.gltf"));
    EXPECT_TRUE(Uri::Parse("relative/path.gltf"));
}

TEST(UriTest, KnowsWebAddresses) {
    struct Case {
        const char* text;
        bool web;
    };
    for (const Case& c : {Case{"http://host/x", true}, Case{"https://[::1]:80/x", true},
                          Case{"file:///etc/passwd", false}, Case{"ftp://host/x", false}, Case{"http:/x", false},
                          Case{"http://:80/x", false}, Case{"data:application/octet-stream;base64,AA==", false}}) {
        const std::optional<Uri> uri = Uri::Parse(c.text);
        ASSERT_TRUE(uri) << c.text;
        EXPECT_EQ(uri->IsWebAddress(), c.web) << c.text;
    }
}

// The examples of reference resolution from the generic URI syntax, against
// the base http://a/b/c/d;p?q.
TEST(UriTest, ResolvesReferencesAgainstABase) {
    const Uri base = *Uri::Parse("http://a/b/c/d;p?q");
    struct Case {
        const char* reference;
        const char* target;
    };
    // Resolving drops d;p, the last segment, unless the reference has no path: ?y replaces only
    // the query and #s keeps it. Climbing stops at the root, so ../../../g gives /g just as
    // ../../g does.
    for (const Case& c : {Case{"g", "http://a/b/c/g"}, Case{"./g", "http://a/b/c/g"}, Case{"g/", "http://a/b/c/g/"},
                          Case{"/g", "http://a/g"}, Case{"//g", "http://g"}, Case{"?y", "http://a/b/c/d;p?y"},
                          Case{"g?y", "http://a/b/c/g?y"}, Case{"#s", "http://a/b/c/d;p?q#s"},
                          Case{"", "http://a/b/c/d;p?q"}, Case{".", "http://a/b/c/"}, Case{"..", "http://a/b/"},
                          Case{"../g", "http://a/b/g"}, Case{"../../g", "http://a/g"}, Case{"../../../g", "http://a/g"},
                          Case{"g/../h", "http://a/b/c/h"}, Case{"file:///etc/passwd", "file:///etc/passwd"}}) {
        EXPECT_EQ(base.Resolve(*Uri::Parse(c.reference)).ToString(), c.target) << c.reference;
    }
}

TEST(UriTest, ReencodesDecodedReferences) {
    EXPECT_EQ(PercentEncodeUnsafe("my model/tex 1.png"), "my%20model/tex%201.png");
    // The input counts as already decoded, so a percent sign is itself encoded.
    EXPECT_EQ(PercentEncodeUnsafe("100%.bin"), "100%25.bin");
    // Separators are kept, so a query still works as one.
    EXPECT_EQ(PercentEncodeUnsafe("a.bin?sig=x#y"), "a.bin?sig=x#y");
    // Two UTF-8 bytes of one letter, each escaped on its own.
    EXPECT_EQ(PercentEncodeUnsafe("\xC3\xA9"), "%C3%A9");
    EXPECT_TRUE(Uri::Parse(PercentEncodeUnsafe("odd {name} \"q\" <x>|^`\\.bin")));
}

}  // namespace
}  // namespace siteview
