// OpenUrl: hands a link (store page, web page, mail) to the system's browser or mail app.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

using UrlOpener = std::function<void(const std::string& url)>;

// Opens the link when its scheme is one the game uses (http, https, mailto,
// market, itms-apps, in any case) and it holds no control characters; anything
// else is refused with a warning that names only the scheme, since links can
// carry ids. Returns whether the link was passed on to the opener.
bool OpenUrl(const std::string& url);

// Whether OpenUrl would pass the link on.
bool IsOpenableUrl(std::string_view url);

// Replaces what opens accepted links (tests install a recorder) and returns the
// one it replaces; an empty function restores the system opener, which starts
// xdg-open (open on macOS) with the link as its only argument, no shell involved.
UrlOpener SetUrlOpener(UrlOpener opener);

} // namespace engine
