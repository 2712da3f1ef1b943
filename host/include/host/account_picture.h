#pragma once
// The account's picture as the game keeps it: the desktop's picture of the person ("~/.face",
// else the AccountsService icon of the login), cut to a centred square so that it is never
// stretched, scaled down to the avatar's size, as Base64 PNG text.

#include "host/desktop_account.h"

#include "engine/image.h"

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The picture files to try, in order.
std::vector<std::filesystem::path> accountPictureFiles(const DesktopAccount& account,
                                                       const std::filesystem::path& accountsServiceIcons);

// The centred square of `image`, scaled down (never up) to at most `side` pixels a side by
// averaging the pixels each output pixel covers. Null for an empty image or side.
engine::SurfacePtr squareThumbnail(SDL_Surface* image, int side);

// PNG bytes of an RGBA32 image; empty when it cannot be encoded.
std::string encodePng(SDL_Surface* image);

// The first picture file that decodes, as Base64 PNG text; "NULL" when there is none.
std::string accountPictureBase64(const DesktopAccount& account, const std::filesystem::path& accountsServiceIcons,
                                 int side);

}  // namespace host
