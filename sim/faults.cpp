#include "sim/faults.h"

namespace zephal::sim {

namespace {
struct NamedFault {
    FaultKind kind;
    const char* name;
};
constexpr NamedFault kNames[] = {
    {FaultKind::Drop, "drop"},           {FaultKind::Duplicate, "duplicate"}, {FaultKind::Reorder, "reorder"},
    {FaultKind::Corrupt, "corrupt"},     {FaultKind::WrongSum, "wrong-sum"},  {FaultKind::BadLength, "bad-length"},
    {FaultKind::CutConnection, "cut"},   {FaultKind::Stall, "stall"},         {FaultKind::Slow, "slow"},
    {FaultKind::Repeat, "repeat"},       {FaultKind::Chatter, "chatter"},
    {FaultKind::Deaf, "deaf"},           {FaultKind::OtherTag, "other-tag"},  {FaultKind::Unasked, "unasked"},
};
}  // namespace

const char* FaultName(FaultKind kind)
{
    for (const auto& n : kNames)
        if (n.kind == kind) return n.name;
    return "?";
}

std::optional<FaultKind> FaultFromName(const std::string& name)
{
    for (const auto& n : kNames)
        if (name == n.name) return n.kind;
    return std::nullopt;
}

}  // namespace zephal::sim
