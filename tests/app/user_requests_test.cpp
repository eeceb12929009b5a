// What becomes of each command the user asks of the processor, in every stage of the read and during a
// firmware transfer: carried out or told, never dropped. The walk takes the requests from the console's
// own table and fails on one it has no case for.
#include "app/user_requests.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "link/link_state.h"

namespace {

TEST(UserRequests, EveryRequestInEveryStageAndDuringATransferIsCarriedOutOrTold)
{
    std::set<uint8_t> commands;
    for (const UserRequestRow& row : kUserRequests) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(commands.insert(row.command).second) << "two requests send one command";
        for (const ReadStateEntry& stage : kReadStates) {
            const ReadState state = stage.state;
            SCOPED_TRACE(stage.name);
            for (const bool transfer : {false, true}) {
                const RequestFate fate = FateOfRequest(row.request, state, transfer);
                ASSERT_NE(fate, RequestFate::NoCase) << "no case for this request";
                // A transfer holds the link: told.
                if (transfer)
                    EXPECT_EQ(fate, RequestFate::Told) << "during a transfer";
                // The firmware import needs only a link: it mends a processor given up in its upgrade mode.
                else if (row.request == UserRequest::FirmwareImport)
                    EXPECT_EQ(fate, RequestFate::CarriedOut);
                // A processor given up counts as not connected: told.
                else if (state == ReadState::GivenUp)
                    EXPECT_EQ(fate, RequestFate::Told);
                // A store keeps what the window shows only while both blocks of the read are in.
                else if (row.request == UserRequest::StoreMode)
                    EXPECT_EQ(fate, state == ReadState::InStep ? RequestFate::CarriedOut : RequestFate::Told);
                else
                    EXPECT_EQ(fate, RequestFate::CarriedOut);
            }
        }
    }
    // One row per request, in the order of the enumeration, and the table every request.
    for (size_t i = 0; i < std::size(kUserRequests); ++i)
        EXPECT_EQ(static_cast<size_t>(kUserRequests[i].request), i) << kUserRequests[i].name;
    EXPECT_EQ(commands.size(), static_cast<size_t>(UserRequest::LastRequest) + 1);
}

}  // namespace
