// Message-map lookup at the main dialog's size: about 400 command entries over 900 control ids, split
// into a main map and parts, behind a base map; and the one-time index build.
#include <benchmark/benchmark.h>

#include <vector>

#include "win/afx_wnd.h"

namespace {

BOOL Handler(CCmdTarget*, UINT, WPARAM, LPARAM, LRESULT*)
{
    return TRUE;
}

std::vector<zephal::afx::MsgMapEntry> MakeEntries(UINT firstId, int count, UINT code)
{
    std::vector<zephal::afx::MsgMapEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({WM_COMMAND, code, firstId + static_cast<UINT>(i) * 2, 0, &Handler});
    entries.push_back({WM_TIMER, 0, 0, 0, &Handler});
    entries.push_back({0, 0, 0, 0, nullptr});
    return entries;
}

const zephal::afx::MessageMap* BaseMap()
{
    static const std::vector<zephal::afx::MsgMapEntry> entries = MakeEntries(1, 3, BN_CLICKED);
    static const zephal::afx::MessageMap map("Base", nullptr, entries.data());
    return &map;
}

const zephal::afx::MsgMapEntry* PartA()
{
    static const std::vector<zephal::afx::MsgMapEntry> entries = MakeEntries(1000, 150, EN_KILLFOCUS);
    return entries.data();
}

const zephal::afx::MsgMapEntry* PartB()
{
    static const std::vector<zephal::afx::MsgMapEntry> entries = MakeEntries(1300, 150, BN_CLICKED);
    return entries.data();
}

zephal::afx::MessageMap* NewDialogMap()
{
    static const std::vector<zephal::afx::MsgMapEntry> own = MakeEntries(1600, 100, BN_CLICKED);
    auto* map = new zephal::afx::MessageMap("Dialog", &BaseMap, own.data());
    map->AddPart("panels", &PartA);
    map->AddPart("link", &PartB);
    return map;
}

void BM_FindCommand(benchmark::State& state)
{
    const zephal::afx::MessageMap* map = NewDialogMap();
    UINT id = 1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map->Find(WM_COMMAND, EN_KILLFOCUS, id));
        id = id >= 1900 ? 1000 : id + 1;  // half the ids have no entry, as most controls have none
    }
}
BENCHMARK(BM_FindCommand);

void BM_FindMessageInBase(benchmark::State& state)
{
    const zephal::afx::MessageMap* map = NewDialogMap();
    for (auto _ : state)
        benchmark::DoNotOptimize(map->Find(WM_TIMER, 0, 0));
}
BENCHMARK(BM_FindMessageInBase);

void BM_FirstLookupBuildsTheIndex(benchmark::State& state)
{
    for (auto _ : state) {
        const zephal::afx::MessageMap* map = NewDialogMap();  // maps live for the process: leaked here too
        benchmark::DoNotOptimize(map->Find(WM_COMMAND, BN_CLICKED, 1600));
    }
}
BENCHMARK(BM_FirstLookupBuildsTheIndex)->Iterations(200);

}  // namespace
