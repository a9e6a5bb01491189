// The game's own settings as the environment gives them: which privacy
// addresses are taken, and which fall back to the game's own page.
#include <content/settings.hpp>
#include <gtest/gtest.h>
#include <platform/log.hpp>
#include <string>

namespace {

TEST(ContentSettings, APrivacyAddressIsHttpOrHttpsWithSomethingAfterIt) {
    struct Case {
        const char* url;
        bool taken;
    };
    const Case cases[] = {
        {"http://", false},
        {"https://", false},
        {"HTTPS://", false},
        {"http://a", true},
        {"https://a", true},
        {"HtTpS://Example.org/P", true},
        {"http:/a", false},
        {"ftp://a", false},
        {"http://a b", false},
        {"http://a\tb", false},
        {" https://a", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string url = c.url;
        platform::Log log;
        auto s = content::load_settings({}, log, [&](const char* name) -> const char* {
            return std::string_view(name) == "EDGEWISE_PRIVACY_URL" ? url.c_str() : nullptr;
        });
        EXPECT_EQ(content::privacy_url(s), c.taken ? c.url : content::default_privacy_url);
        EXPECT_EQ(log.contains("not a valid privacy_url"), !c.taken);
    }
}

} // namespace
