/*
 * Wraps libsodium for the account service's tokens: unpadded URL-safe base64, random tokens and
 * version 4 UUIDs, SHA-256 hex digests, and JWT-shaped access tokens signed with HMAC-SHA256.
 * sign_access_token and verify_access_token share the private signature helper, so a token
 * verifies only under the key that signed it. init_crypto wraps sodium_init, which libsodium
 * expects to run before its other calls.
 */
#include "account_service/token_codec.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace kestrova::account {

namespace {

using json = nlohmann::json;

// One variant is used for both encoding and decoding, so decoding rejects padded text and text in
// the standard alphabet.
constexpr int VARIANT = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

// The signature is the base64url text of the 32-byte MAC, so verification recomputes it and
// compares text rather than raw bytes.
std::string signature(const SigningKey& key, std::string_view signed_part) {
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(signed_part.data()),
                           signed_part.size(), key.data());
    return base64url_encode(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac));
}

}  // namespace

void init_crypto() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

std::string base64url_encode(std::string_view bytes) {
    // The encoded length counts a terminating NUL, so 32 bytes give a 44-byte buffer holding 43
    // characters; the resize below cuts at that NUL.
    std::string text(sodium_base64_encoded_len(bytes.size(), VARIANT), '\0');
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), VARIANT);
    text.resize(text.find('\0'));
    return text;
}

std::optional<std::string> base64url_decode(std::string_view text) {
    // Decoded data is never longer than its text, so the text's size is enough room.
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // With no ignore set, the first character outside the alphabet stops decoding, and the
    // end-pointer check turns that stop into a failure instead of a shorter result.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, &end, VARIANT) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

// With the default 32 bytes, the token is 43 characters long.
std::string random_token(std::size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    return base64url_encode(raw);
}

std::string new_uuid() {
    unsigned char raw[16];
    randombytes_buf(raw, sizeof raw);
    // These two lines set the version nibble to 4 and the top two bits of byte 8 to binary 10.
    raw[6] = static_cast<unsigned char>((raw[6] & 0x0F) | 0x40);
    raw[8] = static_cast<unsigned char>((raw[8] & 0x3F) | 0x80);
    // This buffer holds 32 hex digits plus a NUL; they are then grouped 8-4-4-4-12.
    char hex[33];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    const std::string h(hex);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
           "-" + h.substr(20);
}

std::string sha256_hex(std::string_view text) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    char hex[2 * crypto_hash_sha256_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

std::string sign_access_token(const SigningKey& key, const json& claims) {
    // The header is fixed, so every token begins with the same first segment.
    const std::string header = base64url_encode(json{{"alg", "HS256"}, {"typ", "JWT"}}.dump());
    const std::string signed_part = header + "." + base64url_encode(claims.dump());
    return signed_part + "." + signature(key, signed_part);
}

std::optional<json> verify_access_token(const SigningKey& key, std::string_view token,
                                        std::int64_t now) {
    // A valid token has exactly two dots; a missing second dot or any third dot rejects it.
    const auto first = token.find('.');
    const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view signed_part = token.substr(0, second);
    // The signature is checked before anything is decoded, so content that is not signed with the
    // key is never parsed.
    if (!same_secret(signature(key, signed_part), token.substr(second + 1))) return std::nullopt;
    const auto header = base64url_decode(token.substr(0, first));
    const auto payload = base64url_decode(token.substr(first + 1, second - first - 1));
    if (!header || !payload) return std::nullopt;
    // Parsing without exceptions turns malformed JSON into a discarded value, which the object
    // check rejects.
    const json head = json::parse(*header, nullptr, false);
    if (!head.is_object() || head.value("alg", "") != "HS256") return std::nullopt;
    json claims = json::parse(*payload, nullptr, false);
    // Expiry is exclusive: a token whose exp equals now is already rejected.
    if (!claims.is_object() || !claims.contains("exp") || !claims["exp"].is_number_integer() ||
        claims["exp"].get<std::int64_t>() <= now) {
        return std::nullopt;
    }
    return claims;
}

// Unequal lengths return at once, so the timing reveals only the length; equal lengths go to
// sodium_memcmp.
bool same_secret(std::string_view a, std::string_view b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace kestrova::account
