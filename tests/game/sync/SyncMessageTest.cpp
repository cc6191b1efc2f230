// SyncMessage: the wire form of the progress records, the cipher key, and answers that must be refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/sync/SyncMessage.h"

namespace {

using namespace progress_sync;
using Bytes = std::vector<std::uint8_t>;

// Checks the three layers a progress record passes through on the wire: JSON text, zero-padded
// cipher blocks, and whole bodies encoded and decoded under a player's id. This helper builds the
// filled record that several cases share; its set members differ from a fresh record's values, so
// a member lost on the way shows up when the result is compared with the original. The refusal
// cases expect SyncFormatError for bad text as well as for bad bodies.
SyncDO FullRecord() {
    SyncDO record;
    record.token = "tok";
    record.method = MethodUpload;
    SyncProgressDO progress;
    progress.completedLevels = std::vector<std::string>{"1-1", "4-8"};
    progress.hints = 3;
    progress.pp3Unlocked = true;
    progress.firstLaunchTime = 1024;
    progress.serverUserId = "srv-1";
    record.syncProgressDO = progress;
    record.syncInfoDO = {"2", "en_US", "2.3.0", "GooglePlay", "user", "device"};
    return record;
}

TEST(SyncMessage, WritesEveryMemberInTableOrderWithNullsForMissingValues) {
    SyncDO download;
    download.method = MethodDownloadFull;
    download.syncInfoDO = {"2", "en_US", "2.3.0", "GooglePlay", "u", "d"};
    EXPECT_EQ(SyncMessage::ToJson(download),
              R"({"token":"","method":"download_full","syncProgressDO":null,)"
              R"("syncInfoDO":{"p":"2","l":"en_US","v":"2.3.0","b":"GooglePlay","u":"u","d":"d"},"resultCode":0})");
    EXPECT_EQ(
        SyncMessage::ToJson(FullRecord()),
        R"({"token":"tok","method":"upload","syncProgressDO":{"completedLevels":["1-1","4-8"],"hints":3,)"
        R"("removedAds":false,"pp1Unlocked":false,"pp2Unlocked":false,"pp3Unlocked":true,"pp4Unlocked":false,)"
        R"("pp5Unlocked":false,"pp6Unlocked":false,"firstLaunchTime":1024,"purchasesCount":0,"serverUserId":"srv-1"},)"
        R"("syncInfoDO":{"p":"2","l":"en_US","v":"2.3.0","b":"GooglePlay","u":"user","d":"device"},"resultCode":0})");
}

// What decides is exactness, not size. 2^53 + 1 is odd and needs 54 bits, so a double would round
// it to 2^53 and it travels in quotes; 2^60 is larger but a power of two, so it stays a bare
// number.
TEST(SyncMessage, TicksTravelAsANumberOnlyWhenADoubleHoldsThemExactly) {
    const struct {
        std::int64_t ticks;
        std::string written;
    } cases[] = {
        {0, "0"},
        {(std::int64_t{1} << 53), "9007199254740992"},
        {(std::int64_t{1} << 53) + 1, "\"9007199254740993\""},
        {(std::int64_t{1} << 60), "1152921504606846976"},
        {639'000'000'000'000'001, "\"639000000000000001\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticks);
        SyncDO record = FullRecord();
        record.syncProgressDO->firstLaunchTime = c.ticks;
        const std::string json = SyncMessage::ToJson(record);
        // The comma after the value pins its end, so an expected 0 can't match the start of a
        // longer number.
        EXPECT_NE(json.find("\"firstLaunchTime\":" + c.written + ","), std::string::npos) << json;
        // Both written forms, quoted and bare, must read back to the same ticks.
        EXPECT_EQ(SyncMessage::FromJson(json), record);
    }
}

TEST(SyncMessage, ReadsOverALocalRecordAndIgnoresUnknownMembers) {
    SyncDO base;
    base.syncInfoDO.u = "local";
    // Members the text leaves out keep the value they have in base, here the u of syncInfoDO. The
    // time 42 arrives quoted although ToJson would write it bare: the reader takes either form.
    const auto read = SyncMessage::FromJson(
        R"({"resultCode":0,"syncProgressDO":{"completedLevels":["1-1"],"pp7Unlocked":true,"firstLaunchTime":"42"},"extra":[1]})",
        base);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->syncInfoDO.u, "local");
    ASSERT_TRUE(read->syncProgressDO);
    EXPECT_EQ(read->syncProgressDO->completedLevels, (std::vector<std::string>{"1-1"}));
    EXPECT_EQ(read->syncProgressDO->firstLaunchTime, 42);
    // An absent id stays unset, which is not the same as an empty string.
    EXPECT_FALSE(read->syncProgressDO->serverUserId);
    // A JSON null is read as no record and doesn't throw, unlike the array [] in the refusal list
    // below.
    EXPECT_FALSE(SyncMessage::FromJson("null"));
}

TEST(SyncMessage, RefusesMessagesThatBreakTheirTypesWithoutQuotingThem) {
    // Each text breaks one rule. 4294967296 is 2^32, one more than 32 bits can hold; the time of
    // twenty nines is beyond a 64-bit integer; 12a has digits followed by a letter. The ids fail
    // for a space, for path characters and for their length, and the last two texts are broken
    // JSON around a token.
    const char* broken[] = {
        R"({"resultCode":"0"})",
        R"({"resultCode":4294967296})",
        R"({"syncProgressDO":{"hints":1.5}})",
        R"({"syncProgressDO":{"pp1Unlocked":1}})",
        R"({"syncProgressDO":{"completedLevels":["1-1",null]}})",
        R"({"syncProgressDO":{"completedLevels":"1-1"}})",
        R"({"syncProgressDO":{"firstLaunchTime":"12a"}})",
        R"({"syncProgressDO":{"firstLaunchTime":"99999999999999999999"}})",
        R"({"syncProgressDO":{"serverUserId":"a b"}})",
        R"({"syncProgressDO":{"serverUserId":"../../etc"}})",
        R"({"syncProgressDO":{"serverUserId":"x1234567890123456789012345678901234567890123456789012345678901234"}})",
        R"({"syncInfoDO":[]})",
        R"([])",
        R"({"token":"secret-token"} trailing)",
        R"({"token":"secret-token")",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // A try block stands here instead of EXPECT_THROW because the message of the error has to
        // be looked at too.
        try {
            SyncMessage::FromJson(text);
            ADD_FAILURE() << "read";
        } catch (const SyncFormatError& error) {
            EXPECT_EQ(std::string(error.what()).find("secret-token"), std::string::npos);
        }
    }
    // Lengths count: a NUL inside the text is no end of it.
    EXPECT_THROW(SyncMessage::FromJson(std::string("{}\0x", 4)), SyncFormatError);
}

// The key is the digest as text, not its raw bytes: the 20 bytes of a SHA-1 become 40 ASCII
// characters, and for abc the first byte 0xa9 gives the two key bytes 'a' and '9'.
TEST(SyncMessage, TheKeyIsTheLowerCaseHexDigestOfTheId) {
    EXPECT_EQ(SyncMessage::KeyFor("abc"), (Bytes{'a', '9', '9', '9', '3', 'e', '3', '6', '4', '7', '0', '6', '8', '1',
                                                 '6', 'a', 'b', 'a', '3', 'e', '2', '5', '7', '1', '7', '8', '5', '0',
                                                 'c', '2', '6', 'c', '9', 'c', 'd', '0', 'd', '8', '9', 'd'}));
    // The key length doesn't depend on the id: an empty id and one of 1000 characters both give
    // 40.
    for (const std::string& id :
         std::vector<std::string>{"", "1", "10205934712", "Ünïcødé id", std::string(1000, 'x')}) {
        const Bytes key = SyncMessage::KeyFor(id);
        ASSERT_EQ(key.size(), 40u);
        for (const auto c : key) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    }
    EXPECT_NE(SyncMessage::KeyFor("1"), SyncMessage::KeyFor("2"));
}

// Blocks are 8 bytes. Eight characters fill one exactly and get no extra block; nine need two, so
// seven zeros follow the text. Decrypt hands those zeros back, and its callers must expect them.
TEST(SyncMessage, BodiesFillWholeBlocksAndComeBackWithTheirPadding) {
    EXPECT_EQ(SyncMessage::Encrypt("12345678", "id").size(), 8u);
    const Bytes nine = SyncMessage::Encrypt("123456789", "id");
    ASSERT_EQ(nine.size(), 16u);
    EXPECT_EQ(SyncMessage::Decrypt(nine, "id"), std::string("123456789\0\0\0\0\0\0\0", 16));
    // Another id deciphers to something else.
    EXPECT_NE(SyncMessage::Decrypt(nine, "other"), SyncMessage::Decrypt(nine, "id"));

    const SyncDO record = FullRecord();
    EXPECT_EQ(SyncMessage::Decode(SyncMessage::Encode(record, "id"), "id"), record);
}

TEST(SyncMessage, DecodeRefusesBodiesThatAreNoMessage) {
    const Bytes good = SyncMessage::Encode(FullRecord(), "id");
    // Taking 3 bytes off a body of whole 8-byte blocks leaves a last block of 5.
    Bytes truncated(good.begin(), good.end() - 3);
    // 64 bytes are eight whole blocks, so this body can't be refused for its length, only for what
    // it deciphers to.
    Bytes garbage(64, 0x5a);
    const struct {
        const char* name;
        Bytes body;
        const char* id;
    } cases[] = {
        {"empty", {}, "id"},
        {"not whole blocks", truncated, "id"},
        {"garbage", garbage, "id"},
        {"another player's key", good, "someone else"},
        {"only padding", SyncMessage::Encrypt(std::string(8, '\0'), "id"), "id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(SyncMessage::Decode(c.body, c.id), SyncFormatError);
    }
}

} // namespace
