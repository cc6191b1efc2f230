// Crypto: a private OpenSSL library context for Blowfish; SHA-1 from the default providers.
#include "engine/platform/Crypto.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/provider.h>

namespace engine {
namespace {

constexpr std::size_t kBlock = 8;

// The context and the fetched algorithms live for the whole process: OpenSSL's fetched
// objects may be shared between threads, and freeing them at exit only races with
// other static destructors.
struct Algorithms {
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* blowfish = nullptr;
    EVP_MD* sha1 = nullptr;
    std::string problem;

    Algorithms() {
        context = OSSL_LIB_CTX_new();
        if (!context) {
            problem = "no library context";
            return;
        }
        if (!OSSL_PROVIDER_load(context, "legacy")) problem = "the legacy provider did not load";
        if (!OSSL_PROVIDER_load(context, "default") && problem.empty()) problem = "the default provider did not load";
        if (problem.empty()) blowfish = EVP_CIPHER_fetch(context, "BF-ECB", nullptr);
        if (!blowfish && problem.empty()) problem = "BF-ECB is not available";
        sha1 = EVP_MD_fetch(context, "SHA1", nullptr);
    }
};

const Algorithms& Get() {
    static const Algorithms algorithms;
    return algorithms;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

std::vector<std::uint8_t> Run(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data, bool encrypt) {
    const Algorithms& algorithms = Get();
    if (!algorithms.blowfish) throw CryptoError("Blowfish unavailable: " + algorithms.problem);
    if (key.size() < 4 || key.size() > 56) throw CryptoError("Blowfish key of " + std::to_string(key.size()) + " bytes");

    std::vector<std::uint8_t> padded(data.begin(), data.end());
    padded.resize((padded.size() + kBlock - 1) / kBlock * kBlock, 0);
    if (padded.empty()) return padded;

    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context) throw CryptoError("no cipher context");
    const int enc = encrypt ? 1 : 0;
    // Blowfish takes keys of any length; the length is set before the key itself.
    if (EVP_CipherInit_ex2(context.get(), algorithms.blowfish, nullptr, nullptr, enc, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_key_length(context.get(), static_cast<int>(key.size())) != 1 ||
        EVP_CipherInit_ex2(context.get(), nullptr, key.data(), nullptr, enc, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        throw CryptoError("Blowfish did not start");
    }
    std::vector<std::uint8_t> out(padded.size() + kBlock);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, padded.data(), static_cast<int>(padded.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) {
        throw CryptoError("Blowfish failed");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

} // namespace

Crypto::Sha1Digest Crypto::Sha1(std::span<const std::uint8_t> data) {
    const Algorithms& algorithms = Get();
    if (!algorithms.sha1) throw CryptoError("SHA-1 unavailable");
    Sha1Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, algorithms.sha1, nullptr) != 1 ||
        length != digest.size()) {
        throw CryptoError("SHA-1 failed");
    }
    return digest;
}

Crypto::Sha1Digest Crypto::Sha1(std::string_view text) {
    return Sha1(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Crypto::HexLower(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

std::vector<std::uint8_t> Crypto::BlowfishEcbEncrypt(std::span<const std::uint8_t> key,
                                                     std::span<const std::uint8_t> data) {
    return Run(key, data, true);
}

std::vector<std::uint8_t> Crypto::BlowfishEcbDecrypt(std::span<const std::uint8_t> key,
                                                     std::span<const std::uint8_t> data) {
    return Run(key, data, false);
}

bool Crypto::BlowfishAvailable() { return Get().blowfish != nullptr; }

} // namespace engine
