// The account service's tokens: signed access tokens (JWT, HS256) that expire,
// random refresh tokens kept only as their SHA-256, and random ids.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kestrova::account {

using SigningKey = std::array<unsigned char, 32>;

// Initialises libsodium; throws std::runtime_error when it cannot.
void init_crypto();

std::string base64url_encode(std::string_view bytes);
// Absent for text that is not unpadded base64url.
std::optional<std::string> base64url_decode(std::string_view text);

// `bytes` random bytes as unpadded base64url.
std::string random_token(std::size_t bytes = 32);
// A random (version 4) UUID in its usual text form.
std::string new_uuid();
std::string sha256_hex(std::string_view text);

// header.payload.signature with HMAC-SHA256 over the first two parts.
std::string sign_access_token(const SigningKey& key, const nlohmann::json& claims);

// The claims of a token signed with `key` whose "exp" (seconds since the epoch)
// lies after `now`; absent for anything else (bad form, signature or expiry).
std::optional<nlohmann::json> verify_access_token(const SigningKey& key, std::string_view token,
                                                  std::int64_t now);

// Equal texts, compared in time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b);

}  // namespace kestrova::account
