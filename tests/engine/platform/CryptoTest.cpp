// Crypto: the published Blowfish and SHA-1 vectors, the zero padding, and TLS still working beside the cipher.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "engine/platform/Crypto.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using engine::Crypto;

// Compares the cipher, the hash and the hex form with known answers, then checks the edges:
// padding, key lengths and the OpenSSL context the cipher must leave alone. The vectors are
// written as hex, so FromHex turns them into bytes for the cipher and ToUpperHex turns the result
// back for comparison. The ciphertext is also deciphered again, so both directions are covered.
Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    // Takes two digits at a time, so "0FA0" gives 0x0F and 0xA0. The bound i + 1 drops an odd last
    // digit and copes with an empty string, where size() - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ToUpperHex(const Bytes& bytes) {
    std::string hex = Crypto::HexLower(bytes);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Crypto, BlowfishMatchesThePublishedVectorsBothWays) {
    // Eric Young's table of test vectors for the cipher as published.
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    };
    ASSERT_TRUE(Crypto::BlowfishAvailable());
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.key);
        const Bytes enciphered = Crypto::BlowfishEcbEncrypt(FromHex(v.key), FromHex(v.plain));
        EXPECT_EQ(ToUpperHex(enciphered), v.cipher);
        EXPECT_EQ(Crypto::BlowfishEcbDecrypt(FromHex(v.key), enciphered), FromHex(v.plain));
    }
}

TEST(Crypto, DataArePaddedWithZerosToWholeBlocks) {
    // Forty bytes, within the 4 to 56 that Blowfish takes.
    const Bytes key = Text("0123456789abcdef0123456789abcdef01234567");
    const struct {
        std::size_t length;
        std::size_t enciphered;
    } cases[] = {{0, 0}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const Bytes plain(c.length, 'a');
        const Bytes enciphered = Crypto::BlowfishEcbEncrypt(key, plain);
        ASSERT_EQ(enciphered.size(), c.enciphered);
        Bytes expected = plain;
        // Deciphering does not strip the zeros, so a caller who needs the exact length has to know
        // it some other way.
        expected.resize(c.enciphered, 0);
        EXPECT_EQ(Crypto::BlowfishEcbDecrypt(key, enciphered), expected);
    }
    // Nine bytes are the first block and a second of one byte and seven zeros.
    Bytes nine = Text("123456789");
    Bytes secondBlock = {'9', 0, 0, 0, 0, 0, 0, 0};
    const Bytes enciphered = Crypto::BlowfishEcbEncrypt(key, nine);
    // ECB enciphers each block on its own, so the second half must equal the padded block
    // enciphered alone.
    EXPECT_EQ(Bytes(enciphered.begin() + 8, enciphered.end()), Crypto::BlowfishEcbEncrypt(key, secondBlock));
}

TEST(Crypto, RefusesKeysBlowfishCannotTake) {
    const Bytes block(8, 0);
    // One byte below the shortest key and, next, one above the longest; 56 bytes is the limit that
    // must still work.
    EXPECT_THROW(Crypto::BlowfishEcbEncrypt(Bytes(3, 1), block), engine::CryptoError);
    EXPECT_THROW(Crypto::BlowfishEcbEncrypt(Bytes(57, 1), block), engine::CryptoError);
    EXPECT_NO_THROW(Crypto::BlowfishEcbEncrypt(Bytes(56, 1), block));
}

TEST(Crypto, Sha1OfThePublishedMessagesAndItsHexForm) {
    EXPECT_EQ(Crypto::HexLower(Crypto::Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Crypto::HexLower(Crypto::Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Crypto::HexLower(Crypto::Sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // Small bytes keep their leading zero: 0x00 gives "00" and 0x0f gives "0f", so the text is
    // always two digits per byte.
    EXPECT_EQ(Crypto::HexLower(Bytes{0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
}

TEST(Crypto, TheDefaultContextKeepsItsAlgorithmsWhileTheCipherIsInUse) {
    // The cipher runs first, so that whatever it loads is in place before the default context is
    // asked.
    Crypto::BlowfishEcbEncrypt(Bytes(8, 0), Bytes(8, 0));
    // What TLS needs still comes from the default context, and Blowfish never joined it.
    EVP_CIPHER* aes = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
    EXPECT_NE(aes, nullptr);
    EVP_CIPHER_free(aes);
    EVP_CIPHER* blowfish = EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr);
    // A fetch gives null when no provider in the context offers the algorithm; EVP_CIPHER_free
    // accepts null, so the call below needs no check.
    EXPECT_EQ(blowfish, nullptr);
    EVP_CIPHER_free(blowfish);
}

} // namespace
