#include "comm/CReplyMatch.h"

#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace reply_match_test {

// Which device a reply must come from, and what a reply from another is called: an ID change
// is answered 't' under the new ID; its refusal comes under the old one.
TEST(ReplyMatch, AReplyCountsOnlyFromTheDeviceAsked) {
    const Bytes edit = LineFrame('R', 1, 0, 4, 1, Bytes(6, 0));
    const Bytes idTo9 = LineFrame('t', 1, 0, 0, 0, {9});
    const Bytes probe5 = LineFrame('s', 5, 0, 0, 0, {5});
    const struct {
        const char* name;
        Bytes request;
        Bytes reply;
        bool answers;
        bool refusal;
        std::string described;
    } cases[] = {
        {"accepted", edit, LineFrame('T', 1, 0, 0, 0, {}), true, false, "'T' (accepted)"},
        {"accepted_by_another", edit, LineFrame('T', 2, 0, 0, 0, {}), false, false,
         "'T' (accepted) from device 2"},
        {"refused", edit, LineFrame('U', 1, 0, 0, 0, {}), false, true, "'U' (not accepted)"},
        {"refused_by_another", edit, LineFrame('U', 2, 0, 0, 0, {}), false, false,
         "'U' (not accepted) from device 2"},
        {"id_change_from_the_new_id", idTo9, LineFrame('t', 9, 0, 0, 0, {9}), true, false,
         "'t' (device ID changed) naming ID 9"},
        {"id_change_from_the_old_id", idTo9, LineFrame('t', 1, 0, 0, 0, {9}), false, false,
         "'t' (device ID changed) naming ID 9 from device 1"},
        {"id_change_refused", idTo9, LineFrame('U', 1, 0, 0, 0, {}), false, true,
         "'U' (not accepted)"},
        {"id_change_taken_but_answered_wrongly", idTo9, LineFrame('T', 9, 0, 0, 0, {}), false,
         false, "'T' (accepted)"},
        {"id_change_met_by_another", idTo9, LineFrame('T', 5, 0, 0, 0, {}), false, false,
         "'T' (accepted) from device 5"},
        {"search_answer", probe5, LineFrame('s', 5, 0, 0, 0, {5}), true, false,
         "'s' (search answer) naming ID 5"},
        {"search_answer_from_another", probe5, LineFrame('s', 6, 0, 0, 0, {5}), false, false,
         "'s' (search answer) naming ID 5 from device 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CReplyMatch::Answers(c.request, c.reply), c.answers);
        EXPECT_EQ(CReplyMatch::IsRefusal(c.request, c.reply), c.refusal);
        EXPECT_EQ(CReplyMatch::DescribeReply(c.reply, c.request), c.described);
    }
}

// Only a request whose proper answer can be its own bytes leaves an echo in doubt.
TEST(ReplyMatch, OnlyASearchProbeCanBeAnsweredByItself) {
    EXPECT_TRUE(CReplyMatch::CanBeAnsweredByItself(LineFrame('s', 5, 0, 0, 0, {5})));
    for (const Bytes& request :
         {LineFrame('W', 5, 5, 5, 5, Bytes(6, 0)), LineFrame('Q', 1, 0, 4, 0, Bytes(6, 0)),
          LineFrame('w', 1, 3, 0x55, 0, Bytes(6, 0)), LineFrame('u', 1, 0, 0, 0, Bytes(6, 0)),
          LineFrame('R', 1, 0, 4, 1, Bytes(6, 0)), LineFrame('t', 1, 0, 0, 0, {9})})
        EXPECT_FALSE(CReplyMatch::CanBeAnsweredByItself(request)) << request[1];
    // An ID "changed" to the one it has is answered from that ID with the request's bytes.
    EXPECT_TRUE(CReplyMatch::CanBeAnsweredByItself(LineFrame('t', 4, 0, 0, 0, {4})));
}

} // namespace reply_match_test
