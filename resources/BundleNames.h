#pragma once
// The name rules the resource manager applies before it loads: short bundle names
// resolved through the manifest, web bundle URLs split into name, version and
// location, and the cache key of a web image.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tessaro::bundlenames {

inline constexpr std::string_view kManifestBundle = "StreamingAssets";
// Answered for a short name that no manifest entry ends with; fails like a missing bundle.
inline constexpr std::string_view kUnresolved = "null";

// "StreamingAssets" stays; any other name is lower-cased (with the bundle extension);
// a name with '/' is final; a short name becomes the first manifest entry whose last
// segment equals it, else "null" with the error "GetRealAssetPath Error:>>" + name.
std::string GetRealAssetPath(std::string_view abName, std::span<const std::string> allManifest);

// For web bundles: cuts "?ver=<n>" (any case) off bundleName and url, giving the
// version, then keeps the part of bundleName after "StreamingAssets/". The version
// is the decimal digits up to '&' or the end; anything else throws
// std::invalid_argument. With isWebAb false nothing changes.
void ParseBundleName(bool isWebAb, std::string& bundleName, uint32_t& verCode, std::string& url);

// "http://server/avatar/10086.jpg?t=5" gives "avatar_10086.jpg": the query is
// dropped, then the last two path parts are joined with '_'.
std::string UrlToABName(std::string_view url);

}  // namespace Tessaro::bundlenames
