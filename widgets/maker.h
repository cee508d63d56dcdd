#pragma once

// The maker's public addresses, shown to the user and handed to the desktop (browser, mail program).
// They are on a reserved test domain; a distributor changes them here.
namespace tarvello::maker {

/// The web site's bare host name, as the news ticker's default text ends with it (19 characters).
inline constexpr char kWebHost[] = "tarvello-music.test";
/// The web site's root address, opened by the logo and the about box.
inline constexpr char kWebUrl[] = "http://tarvello-music.test/";
/// The contact e-mail address of the about box.
inline constexpr char kContactMail[] = "info@tarvello-music.test";

} // namespace tarvello::maker
