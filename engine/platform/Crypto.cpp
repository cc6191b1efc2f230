// Crypto: a private OpenSSL library context for Blowfish; SHA-1 from the default providers; libcrypto loaded on first use.
#include "engine/platform/Crypto.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include "engine/platform/SharedLibrary.h"

namespace engine {
namespace {

// Hashes with SHA-1 and runs Blowfish over whole 8-byte blocks, calling OpenSSL through function
// pointers found at run time. Two process-wide statics build on each other: the first call that
// needs an algorithm makes Algorithms, which makes Library, and both keep their outcome, good or
// bad. Failures on the way are stored as text rather than thrown; the public calls turn them into
// CryptoError when the algorithm they need is absent. Encryption and decryption share one routine
// and differ in a flag.
constexpr std::size_t kBlock = 8;

// Only progress sync ciphers and digests, so libcrypto (a megabyte and a half of
// resident pages) is loaded when it first does, not with the game.
struct Library {
    // decltype does not evaluate its operand, so these take their exact signatures from the
    // OpenSSL headers without making the program link against libcrypto.
    decltype(&::OSSL_LIB_CTX_new) LibCtxNew = nullptr;
    decltype(&::OSSL_PROVIDER_load) ProviderLoad = nullptr;
    decltype(&::EVP_CIPHER_fetch) CipherFetch = nullptr;
    decltype(&::EVP_MD_fetch) MdFetch = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) CipherCtxNew = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) CipherCtxFree = nullptr;
    decltype(&::EVP_CipherInit_ex2) CipherInit = nullptr;
    decltype(&::EVP_CIPHER_CTX_set_key_length) SetKeyLength = nullptr;
    decltype(&::EVP_CIPHER_CTX_set_padding) SetPadding = nullptr;
    decltype(&::EVP_CipherUpdate) CipherUpdate = nullptr;
    decltype(&::EVP_CipherFinal_ex) CipherFinal = nullptr;
    decltype(&::EVP_Digest) Digest = nullptr;
    std::string problem;

    Library() {
        const std::string what = "libcrypto";
        // The versioned name, the one of the OpenSSL the headers describe.
        void* handle = shared_library::Open("libcrypto.so.3", what, problem);
        if (!handle) return;
        // The chain stops at the first function that cannot be bound, so the text left in
        // `problem` is about that one.
        const bool bound = shared_library::Bind(handle, "OSSL_LIB_CTX_new", LibCtxNew, what, problem) &&
                           shared_library::Bind(handle, "OSSL_PROVIDER_load", ProviderLoad, what, problem) &&
                           shared_library::Bind(handle, "EVP_CIPHER_fetch", CipherFetch, what, problem) &&
                           shared_library::Bind(handle, "EVP_MD_fetch", MdFetch, what, problem) &&
                           shared_library::Bind(handle, "EVP_CIPHER_CTX_new", CipherCtxNew, what, problem) &&
                           shared_library::Bind(handle, "EVP_CIPHER_CTX_free", CipherCtxFree, what, problem) &&
                           shared_library::Bind(handle, "EVP_CipherInit_ex2", CipherInit, what, problem) &&
                           shared_library::Bind(handle, "EVP_CIPHER_CTX_set_key_length", SetKeyLength, what, problem) &&
                           shared_library::Bind(handle, "EVP_CIPHER_CTX_set_padding", SetPadding, what, problem) &&
                           shared_library::Bind(handle, "EVP_CipherUpdate", CipherUpdate, what, problem) &&
                           shared_library::Bind(handle, "EVP_CipherFinal_ex", CipherFinal, what, problem) &&
                           shared_library::Bind(handle, "EVP_Digest", Digest, what, problem);
        if (bound) problem.clear();
    }
    // Digest is bound last, so a non-null value also means that the bindings before it succeeded.
    // This catches a failed load even if it left no text.
    bool Usable() const { return problem.empty() && Digest != nullptr; }
};

// The static is built on the first call, once even with several threads calling, and a failed load
// is kept rather than tried again.
const Library& Lib() {
    static const Library library;
    return library;
}

// The context and the fetched algorithms live for the whole process: OpenSSL's fetched
// objects may be shared between threads, and freeing them at exit only races with
// other static destructors.
struct Algorithms {
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* blowfish = nullptr;
    EVP_MD* sha1 = nullptr;
    std::string problem;

    // Each step runs only if it can still succeed, and `problem` keeps the first failure, as that
    // is the cause of the later ones.
    Algorithms() {
        const Library& lib = Lib();
        if (!lib.Usable()) {
            problem = lib.problem;
            return;
        }
        context = lib.LibCtxNew();
        if (!context) {
            problem = "no library context";
            return;
        }
        // A missing legacy provider does not end the constructor: the default one is still loaded,
        // so SHA-1 can work while Blowfish is unavailable.
        if (!lib.ProviderLoad(context, "legacy")) problem = "the legacy provider did not load";
        if (!lib.ProviderLoad(context, "default") && problem.empty()) problem = "the default provider did not load";
        if (problem.empty()) blowfish = lib.CipherFetch(context, "BF-ECB", nullptr);
        if (!blowfish && problem.empty()) problem = "BF-ECB is not available";
        // Fetched whatever `problem` says, since that may concern Blowfish alone. Sha1 therefore
        // tests this pointer and not the text.
        sha1 = lib.MdFetch(context, "SHA1", nullptr);
    }
};

const Algorithms& Get() {
    static const Algorithms algorithms;
    return algorithms;
}

// Lets unique_ptr free the cipher context on every way out of Run, including the throws.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { Lib().CipherCtxFree(context); }
};

// The availability and key checks come before the look at the data, so a bad key throws even when
// there is nothing to process. The result is as long as the padded input; after decryption any
// zero padding is still there, and the caller has to know the real length.
std::vector<std::uint8_t> Run(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data, bool encrypt) {
    const Algorithms& algorithms = Get();
    if (!algorithms.blowfish) throw CryptoError("Blowfish unavailable: " + algorithms.problem);
    if (key.size() < 4 || key.size() > 56)
        throw CryptoError("Blowfish key of " + std::to_string(key.size()) + " bytes");

    std::vector<std::uint8_t> padded(data.begin(), data.end());
    // Rounds up to whole blocks: 13 bytes give (13 + 7) / 8 * 8 = 16, while 16 give 23 / 8 * 8 =
    // 16 and stay as they are.
    padded.resize((padded.size() + kBlock - 1) / kBlock * kBlock, 0);
    if (padded.empty()) return padded;

    const Library& lib = Lib();
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(lib.CipherCtxNew());
    if (!context) throw CryptoError("no cipher context");
    // The first init chooses the cipher without a key, so that the length can be changed; the
    // second passes a null cipher to keep that choice and supplies the key. Padding is switched
    // off because the data is already whole blocks, and OpenSSL would otherwise add a block of its
    // own when encrypting and expect one when decrypting.
    const int enc = encrypt ? 1 : 0;
    // Blowfish takes keys of any length; the length is set before the key itself.
    if (lib.CipherInit(context.get(), algorithms.blowfish, nullptr, nullptr, enc, nullptr) != 1 ||
        lib.SetKeyLength(context.get(), static_cast<int>(key.size())) != 1 ||
        lib.CipherInit(context.get(), nullptr, key.data(), nullptr, enc, nullptr) != 1 ||
        lib.SetPadding(context.get(), 0) != 1) {
        throw CryptoError("Blowfish did not start");
    }
    // One block more than the input, the room OpenSSL asks for in the general case. With whole
    // blocks and no padding the final call adds nothing, and the resize below cuts the spare block
    // off.
    std::vector<std::uint8_t> out(padded.size() + kBlock);
    int written = 0;
    int last = 0;
    if (lib.CipherUpdate(context.get(), out.data(), &written, padded.data(), static_cast<int>(padded.size())) != 1 ||
        lib.CipherFinal(context.get(), out.data() + written, &last) != 1) {
        throw CryptoError("Blowfish failed");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

} // namespace

Crypto::Sha1Digest Crypto::Sha1(std::span<const std::uint8_t> data) {
    const Algorithms& algorithms = Get();
    if (!algorithms.sha1)
        throw CryptoError("SHA-1 unavailable" + (algorithms.problem.empty() ? "" : ": " + algorithms.problem));
    Sha1Digest digest{};
    unsigned int length = 0;
    // A digest of any length but 20 counts as a failure, so a partly filled array is never
    // returned.
    if (Lib().Digest(data.data(), data.size(), digest.data(), &length, algorithms.sha1, nullptr) != 1 ||
        length != digest.size()) {
        throw CryptoError("SHA-1 failed");
    }
    return digest;
}

Crypto::Sha1Digest Crypto::Sha1(std::string_view text) {
    // Views the characters as bytes without copying them; only size() bytes are hashed, with no
    // terminator.
    return Sha1(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Crypto::HexLower(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // High half first: 0xaf becomes "af", and 0x05 keeps its leading zero as "05".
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

// Never throws for a missing algorithm, but the first call may load libcrypto and its providers.
bool Crypto::BlowfishAvailable() { return Get().blowfish != nullptr; }

} // namespace engine
