/*
 * Seals a secret with Windows DPAPI for the current user and keeps the sealed bytes as base64
 * text, then reverses both steps. protect_secret copies the text into a byte buffer, passes it to
 * CryptProtectData, wipes the copy and encodes the result with to_base64. unprotect_secret decodes
 * strictly with from_base64 and hands the bytes to CryptUnprotectData. Each buffer DPAPI returns
 * is owned by a LocalBlob, so it is wiped and freed on return and on throw alike.
 */
#include "core/platform/secret_store.h"

#include <windows.h>
// dpapi.h needs the definitions of windows.h.
#include <dpapi.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"

namespace kestrova::platform {

namespace {

constexpr char BASE64_ALPHABET[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string to_base64(const BYTE* data, std::size_t size) {
    std::string text;
    // Four characters for each started group of three bytes: 5 bytes give (5 + 2) / 3 * 4 = 8.
    text.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        const std::size_t left = size - i;
        // A missing second or third byte stays zero, and the characters it would feed become '=':
        // one byte left gives two characters and "==", two bytes give three and "=".
        std::uint32_t group = static_cast<std::uint32_t>(data[i]) << 16;
        if (left > 1) group |= static_cast<std::uint32_t>(data[i + 1]) << 8;
        if (left > 2) group |= data[i + 2];
        text += BASE64_ALPHABET[(group >> 18) & 0x3F];
        text += BASE64_ALPHABET[(group >> 12) & 0x3F];
        text += left > 1 ? BASE64_ALPHABET[(group >> 6) & 0x3F] : '=';
        text += left > 2 ? BASE64_ALPHABET[group & 0x3F] : '=';
    }
    return text;
}

// Strict decoding: whole groups of four, padding only at the end.
bool from_base64(const std::string& text, std::vector<BYTE>& data) {
    if (text.size() % 4 != 0) return false;
    std::array<int, 256> values;
    values.fill(-1);
    // Maps each alphabet character to its six-bit value; every other byte, '=' included, stays -1
    // and fails the check below.
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(BASE64_ALPHABET[i])] = i;

    data.clear();
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // '=' counts as padding only in the last group and only in its third or fourth place.
            // The shift keeps the earlier bits where three full characters would put them. A real
            // character after padding fails the padding check, so "AB=C" is refused.
            if (c == '=' && last && j >= 2) {
                ++padding;
                group <<= 6;
                continue;
            }
            const int value = values[static_cast<unsigned char>(c)];
            if (value < 0 || padding > 0) return false;
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        // One '=' drops the last byte and two drop the last two, so "QQ==" yields a single byte.
        data.push_back(static_cast<BYTE>(group >> 16));
        if (padding < 2) data.push_back(static_cast<BYTE>(group >> 8));
        if (padding < 1) data.push_back(static_cast<BYTE>(group));
    }
    return true;
}

// Frees a buffer that DPAPI allocated, wiping it first.
class LocalBlob {
public:
    // Zero-initialised, so the destructor frees nothing when DPAPI never filled the blob.
    DATA_BLOB blob{};
    LocalBlob() = default;
    // Copying is deleted so that two owners never wipe and free the same buffer.
    LocalBlob(const LocalBlob&) = delete;
    LocalBlob& operator=(const LocalBlob&) = delete;
    ~LocalBlob() {
        if (blob.pbData) {
            SecureZeroMemory(blob.pbData, blob.cbData);
            LocalFree(blob.pbData);
        }
    }
};

}  // namespace

std::string protect_secret(const std::string& plain) {
    // DATA_BLOB holds its size as a DWORD, so longer text could not be described to DPAPI.
    if (plain.size() > MAXDWORD) throw Error("Secret protection failed: the value is too long");
    std::vector<BYTE> bytes(plain.begin(), plain.end());
    // DPAPI refuses a blob without a buffer (ERROR_INVALID_DATA) even when it is
    // empty, and an empty vector has none.
    BYTE none = 0;
    DATA_BLOB input{static_cast<DWORD>(bytes.size()), bytes.empty() ? &none : bytes.data()};
    LocalBlob output;
    // CRYPTPROTECT_UI_FORBIDDEN makes the call fail rather than show a prompt.
    const BOOL ok = CryptProtectData(&input, L"Kestrova", nullptr, nullptr, nullptr,
                                     CRYPTPROTECT_UI_FORBIDDEN, &output.blob);
    // The plaintext copy is wiped before the result is checked, so it is cleared on failure too.
    SecureZeroMemory(bytes.data(), bytes.size());
    if (!ok) {
        throw Error("Secret protection failed (Windows error " + std::to_string(GetLastError()) +
                    ")");
    }
    return to_base64(output.blob.pbData, output.blob.cbData);
}

std::optional<std::string> unprotect_secret(const std::string& protected_text) {
    std::vector<BYTE> sealed;
    // Bad base64, an empty or oversized result and a DPAPI failure below all give nullopt alike.
    if (!from_base64(protected_text, sealed) || sealed.empty() || sealed.size() > MAXDWORD) {
        return std::nullopt;
    }
    DATA_BLOB input{static_cast<DWORD>(sealed.size()), sealed.data()};
    LocalBlob output;
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &output.blob)) {
        return std::nullopt;
    }
    // The size comes from cbData, so zero bytes inside the secret are kept; LocalBlob then wipes
    // the DPAPI buffer.
    return std::string(reinterpret_cast<const char*>(output.blob.pbData), output.blob.cbData);
}

}  // namespace kestrova::platform
