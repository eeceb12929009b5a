// What becomes of each command the user asks of the processor, in every stage of the read and during a
// firmware transfer: carried out or told, never dropped. The walk takes the requests from the console's
// own table and fails on one it has no case for.
#include "app/user_requests.h"

#include <gtest/gtest.h>

#include <set>

#include "link/link_state.h"

namespace {

constexpr ReadState kLastReadState = ReadState::Abandoned;

TEST(UserRequests, EveryRequestInEveryStageAndDuringATransferIsCarriedOutOrTold)
{
    std::set<uint8_t> commands;
    for (const UserRequestRow& row : kUserRequests) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(commands.insert(row.command).second) << "two requests send one command";
        for (int s = 0; s <= static_cast<int>(kLastReadState); ++s) {
            const auto state = static_cast<ReadState>(s);
            SCOPED_TRACE(ReadStateName(state));
            ASSERT_STRNE(ReadStateName(state), "?") << "a stage the walk does not know";
            for (const bool transfer : {false, true}) {
                const RequestFate fate = FateOfRequest(row.request, state, transfer);
                ASSERT_NE(fate, RequestFate::NoCase) << "no case for this request";
                // A transfer holds the link, and a processor given up counts as not connected: told.
                if (transfer || state == ReadState::Abandoned)
                    EXPECT_EQ(fate, RequestFate::Told) << (transfer ? "during a transfer" : "");
                // A store keeps what the window shows only while both blocks of the read are in.
                else if (row.request == UserRequest::StoreMode)
                    EXPECT_EQ(fate, state == ReadState::InStep ? RequestFate::CarriedOut : RequestFate::Told);
                else
                    EXPECT_EQ(fate, RequestFate::CarriedOut);
            }
        }
    }
    // One request a member of the table, and the table every request.
    EXPECT_EQ(commands.size(), static_cast<size_t>(UserRequest::FactoryReset) + 1);
}

}  // namespace
