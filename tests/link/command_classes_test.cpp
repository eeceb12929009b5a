// Every command the console can send (the command numbers of link/link_state.h) has its class in the
// console's command table, and the send door holds each to it: the console's own commands (read,
// keep-alive, synchronisation, transfer) go through the plain door, a command the user asks for only with
// the grant of its own request, and a code with no row through neither. The walk takes the commands from
// the header itself and fails on one with no row.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/user_requests.h"
#include "link/link_state.h"
#include "link/user_commands.h"
#include "tests/harness/request_grants.h"
#include "tests/link/support/send_rings.h"

namespace {

using zephal::test::EmptySendRings;

struct DeclaredCommand {
    std::string name;
    int code;
};

// The command numbers as link/link_state.h declares them.
std::vector<DeclaredCommand> DeclaredCommands()
{
    std::ifstream in(std::string(ZEPHAL_TEST_DATA_DIR) + "/../../link/link_state.h");
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();
    const std::regex declaration(R"(constexpr\s+uint8_t\s+(CMD_\w+)\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*;)");
    std::vector<DeclaredCommand> found;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), declaration);
         it != std::sregex_iterator(); ++it)
        found.push_back({(*it)[1].str(), static_cast<int>(std::stoul((*it)[2].str(), nullptr, 0))});
    return found;
}

TEST(CommandClasses, EveryCommandOfTheLinkHasItsClassAndEveryRequestItsCommands)
{
    const std::vector<DeclaredCommand> declared = DeclaredCommands();
    ASSERT_FALSE(declared.empty()) << "no command found in link/link_state.h";
    for (const DeclaredCommand& command : declared) {
        SCOPED_TRACE(command.name);
        const CommandRow* row = CommandRowOf(static_cast<uint8_t>(command.code));
        ASSERT_NE(row, nullptr) << "a command with no class";
        EXPECT_EQ(row->name, command.name);
    }
    EXPECT_EQ(std::size(kCommands), declared.size()) << "a row for a command the link does not declare";
    std::set<int> codes;
    for (const CommandRow& row : kCommands)
        EXPECT_TRUE(codes.insert(row.code).second) << row.name << ": two rows";

    // Each request of the user's table sends commands of its own: those its grant lets through, or a read
    // begun with its grant (the recall switches the processor with the request of its read).
    for (const UserRequestRow& request : kUserRequests) {
        SCOPED_TRACE(request.name);
        const CommandRow* row = CommandRowOf(request.command);
        ASSERT_NE(row, nullptr);
        if (row->kind == CommandClass::UserRequest)
            EXPECT_EQ(row->request, request.request);
        else
            EXPECT_EQ(row->kind, CommandClass::Read);
    }
    for (const CommandRow& row : kCommands)
        if (row.kind == CommandClass::UserRequest)
            EXPECT_LT(static_cast<int>(row.request), kUserRequestCount) << row.name << ": no request";
}

class SendDoor : public testing::Test {
protected:
    void SetUp() override
    {
        EmptySendRings();
        g_HidConnected = 0;
        g_UpgradeMode = 0;
    }
    void TearDown() override { EmptySendRings(); }
};

// Every code a command byte can have, through both doors.
TEST_F(SendDoor, EachCommandGoesOnlyThroughTheDoorOfItsClass)
{
    for (int code = 0; code < 256; ++code) {
        const CommandRow* row = CommandRowOf(static_cast<uint8_t>(code));
        SCOPED_TRACE(row != nullptr ? row->name : "code " + std::to_string(code));
        const uint8_t payload[2] = {static_cast<uint8_t>(code), 0};
        const bool users = row != nullptr && row->kind == CommandClass::UserRequest;
        EXPECT_EQ(SendCommand(sizeof payload, payload), row != nullptr && !users);
        for (int r = 0; r < kUserRequestCount; ++r) {
            const auto request = static_cast<UserRequest>(r);
            const CommandFrame frame{sizeof payload, payload};
            EXPECT_EQ(SendForUser(zephal::test::GrantFor(request), std::span(&frame, 1)),
                      users && row->request == request)
                << RowOf(request).name;
        }
        EmptySendRings();
    }
}

// A grant given before the link went, came back or took over the commands (a wait for the ring may span
// it) sends nothing to the processor now reached, which was never read; one of this connection goes.
TEST_F(SendDoor, AGrantOfAnEarlierConnectionSendsNothing)
{
    const uint8_t payload[2] = {CMD_SET_AUDIO_SOURCE, 1};
    const CommandFrame frame{sizeof payload, payload};
    const RequestGrant earlier = zephal::test::GrantFor(UserRequest::AudioSource);
    g_LinkGeneration.fetch_add(1, std::memory_order_release);
    EXPECT_FALSE(SendForUser(earlier, std::span(&frame, 1)));
    EXPECT_TRUE(SendForUser(zephal::test::GrantFor(UserRequest::AudioSource), std::span(&frame, 1)));
}

}  // namespace
