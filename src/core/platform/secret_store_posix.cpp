/*
 * Protects secrets with libsodium secretbox under a random key kept in a per-user file.
 * protect_secret reads the key or creates it on first use, seals the text under a fresh random
 * nonce and returns Base64 of the nonce followed by the ciphertext. unprotect_secret reads the
 * same key, never creating it, then decodes and opens the box. Key bytes live in SecretKey, which
 * wipes them on destruction, and the read buffer is wiped too. File and library failures throw
 * Error in protect_secret and become std::nullopt in unprotect_secret.
 */
#include "core/platform/secret_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/error.h"
#include "core/paths.h"

namespace kestrova::platform {

namespace {

namespace fs = std::filesystem;

// Wiped when it goes out of scope so the key does not linger in freed memory.
struct SecretKey {
    std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
    ~SecretKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

// sodium_init returns a negative value only on failure, and may be called again after success, so
// each public call runs it.
void start_sodium() {
    if (sodium_init() < 0)
        throw Error("Secret protection is unavailable: libsodium failed to start");
}

// Reads errno at call time, so it must be called right after the failing system call.
std::string file_error(const char* action, const fs::path& path) {
    return std::string("Cannot ") + action + " secret key file " + path.string() + ": " +
           std::strerror(errno);
}

// False when the file does not exist; throws when it exists but is not a key.
bool read_key(const fs::path& path, SecretKey& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        throw Error(file_error("read", path));
    }
    // One byte larger than a key, so a file that is too long shows up as filled exceeding the key
    // size rather than passing as a key.
    std::array<unsigned char, crypto_secretbox_KEYBYTES + 1> buffer{};
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        // A read interrupted by a signal is retried instead of treated as end of file.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Empty, short and overlong files all count as damaged.
    const bool complete = filled == key.bytes.size();
    if (complete) std::memcpy(key.bytes.data(), buffer.data(), key.bytes.size());
    sodium_memzero(buffer.data(), buffer.size());
    if (!complete) throw Error("Secret key file is damaged: " + path.string());
    return true;
}

// Creates the key file readable by its owner only. When another process created it
// first, that key is used.
void create_key(const fs::path& path, SecretKey& key) {
    std::error_code ec;
    // create_directories returns true only when it made a folder, so permissions are narrowed only
    // on a folder it created; errors here are ignored and the open below reports them.
    if (fs::create_directories(path.parent_path(), ec)) {
        fs::permissions(path.parent_path(), fs::perms::owner_all, ec);
    }
    // O_EXCL makes creation exclusive, so when two processes race, only one writes a key and the
    // other reads that one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST && read_key(path, key)) return;
        throw Error(file_error("create", path));
    }
    // The key is drawn only after the file exists exclusively for this process.
    randombytes_buf(key.bytes.data(), key.bytes.size());
    std::size_t written = 0;
    while (written < key.bytes.size()) {
        const ssize_t put = ::write(fd, key.bytes.data() + written, key.bytes.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        written += static_cast<std::size_t>(put);
    }
    // fsync makes the key durable before any secret is sealed with it.
    const bool ok = written == key.bytes.size() && ::fsync(fd) == 0;
    // The message is built before close, since close may change errno.
    const std::string failure = ok ? std::string() : file_error("write", path);
    ::close(fd);
    // Removes a partially written key so the next call starts over.
    if (!ok) {
        ::unlink(path.c_str());
        throw Error(failure);
    }
}

std::string to_base64(const std::vector<unsigned char>& data) {
    constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
    // ENCODED_LEN counts the terminator as well, so the string is trimmed to strlen afterwards.
    std::string text(sodium_base64_ENCODED_LEN(data.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), data.data(), data.size(), variant);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::optional<std::vector<unsigned char>> from_base64(const std::string& text) {
    // Three bytes per four characters plus slack: 8 characters get a 9-byte buffer.
    std::vector<unsigned char> data(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    // With no ignore set and no end pointer, anything other than complete standard Base64,
    // whitespace included, fails.
    if (sodium_base642bin(data.data(), data.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    data.resize(length);
    return data;
}

}  // namespace

std::filesystem::path secret_key_file() {
    // Used as given, even when relative.
    if (const char* file = std::getenv("KESTROVA_SECRET_KEY_FILE"); file && *file) return file;
    // XDG_CONFIG_HOME is ignored unless it is absolute.
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config && *config && fs::path(config).is_absolute()) {
        return fs::path(config) / "kestrova" / "secret.key";
    }
    return home_dir() / ".config" / "kestrova" / "secret.key";
}

// Stored form: Base64 of nonce followed by the secretbox ciphertext.
std::string protect_secret(const std::string& plain) {
    start_sodium();
    const fs::path path = secret_key_file();
    SecretKey key;
    // A key is created only when the file is missing; a damaged file throws instead.
    if (!read_key(path, key)) create_key(path, key);

    // Layout is nonce, then MAC, then ciphertext; a 5-byte secret needs NONCEBYTES + MACBYTES + 5
    // bytes.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      plain.size());
    unsigned char* nonce = sealed.data();
    // A new nonce per call, so the same secret gives different text each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          key.bytes.data());
    return to_base64(sealed);
}

std::optional<std::string> unprotect_secret(const std::string& protected_text) {
    try {
        start_sodium();
        SecretKey key;
        // A missing key file means nothing was protected here, so std::nullopt without creating
        // one.
        if (!read_key(secret_key_file(), key)) return std::nullopt;
        const auto sealed = from_base64(protected_text);
        constexpr std::size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
        // Data shorter than nonce plus MAC cannot be a sealed box.
        if (!sealed || sealed->size() < overhead) return std::nullopt;

        const unsigned char* nonce = sealed->data();
        const unsigned char* cipher = nonce + crypto_secretbox_NONCEBYTES;
        const std::size_t cipher_size = sealed->size() - crypto_secretbox_NONCEBYTES;
        // The size check keeps this non-negative; an empty secret gives an empty string.
        std::string plain(cipher_size - crypto_secretbox_MACBYTES, '\0');
        // Fails, writing nothing, when the MAC does not match, meaning a wrong key or altered
        // data.
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher,
                                       cipher_size, nonce, key.bytes.data()) != 0) {
            return std::nullopt;
        }
        return plain;
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace kestrova::platform
