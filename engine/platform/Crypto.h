// Crypto: SHA-1 and Blowfish in ECB mode through OpenSSL's EVP interface, as the progress messages need them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// OpenSSL could not give us the algorithm (its legacy provider missing, say). The
// message names the step, never the data or the key.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Blowfish lives in OpenSSL 3's legacy provider. Loading that into the default
// library context would leave TLS with only what the legacy provider offers, so the
// cipher gets a private context of its own with the legacy and default providers,
// made once and kept for the process. Safe to call from any thread.
//
// The progress messages use Blowfish as their format demands; it hides nothing from
// anyone who knows the player's id, so the transport (TLS) is what protects them.
class Crypto {
public:
    Crypto() = delete;

    using Sha1Digest = std::array<std::uint8_t, 20>;

    static Sha1Digest Sha1(std::span<const std::uint8_t> data);
    static Sha1Digest Sha1(std::string_view text);
    // Two lower-case hexadecimal digits per byte, in byte order.
    static std::string HexLower(std::span<const std::uint8_t> bytes);

    // Block by block, with the data padded with zero bytes to a multiple of 8 (nothing
    // added when it already is one). The key is 4 to 56 bytes. Throws CryptoError.
    static std::vector<std::uint8_t> BlowfishEcbEncrypt(std::span<const std::uint8_t> key,
                                                        std::span<const std::uint8_t> data);
    static std::vector<std::uint8_t> BlowfishEcbDecrypt(std::span<const std::uint8_t> key,
                                                        std::span<const std::uint8_t> data);

    // Whether the cipher can be had at all; false when OpenSSL lacks its legacy provider.
    static bool BlowfishAvailable();
};

} // namespace engine
