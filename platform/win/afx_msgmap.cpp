// Message-map lookup: one flattened index per class (own entries, parts by name, then the bases'),
// built on the first lookup and rebuilt only if a part arrives later.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "win/afx_wnd.h"

namespace zephal::afx {

namespace {

uint64_t Key(UINT message, UINT code, UINT id)
{
    return (static_cast<uint64_t>(message) << 32) | (static_cast<uint64_t>(code & 0xFFFF) << 16) |
           (id & 0xFFFF);
}

struct Index {
    // Exact entries keep the first occurrence in lookup order; range entries are checked beside them
    // and win only when they come earlier in that order.
    std::unordered_map<uint64_t, std::pair<uint32_t, const MsgMapEntry*>> exact;
    std::vector<std::pair<uint32_t, const MsgMapEntry*>> ranges;
};

}  // namespace

struct MessageMap::State {
    std::mutex lock;
    std::vector<std::pair<std::string, PartEntries>> parts;  // sorted by name
    std::atomic<const Index*> index{nullptr};
    std::vector<std::unique_ptr<Index>> retired;  // an index handed out stays valid
};

MessageMap::MessageMap(const char* className, Getter base, const MsgMapEntry* entries)
    : m_className(className), m_base(base), m_entries(entries), m_state(new State)
{
}

void MessageMap::AddPart(const char* partName, PartEntries entries) const
{
    std::lock_guard<std::mutex> g(m_state->lock);
    auto& parts = m_state->parts;
    auto at = std::lower_bound(parts.begin(), parts.end(), partName, [](const auto& p, const char* name) {
        return std::strcmp(p.first.c_str(), name) < 0;
    });
    parts.insert(at, {partName, entries});
    m_state->index.store(nullptr, std::memory_order_release);
}

int MessageMap::PartCount() const
{
    std::lock_guard<std::mutex> g(m_state->lock);
    return static_cast<int>(m_state->parts.size());
}

const char* MessageMap::PartName(int i) const
{
    std::lock_guard<std::mutex> g(m_state->lock);
    return i >= 0 && i < static_cast<int>(m_state->parts.size())
               ? m_state->parts[static_cast<size_t>(i)].first.c_str()
               : nullptr;
}

namespace {

// Appends the entries of `map` and its bases in lookup order.
void Flatten(const MessageMap* map, const MsgMapEntry* own, const std::vector<const MsgMapEntry*>& parts,
             std::vector<const MsgMapEntry*>* out)
{
    for (const MsgMapEntry* e = own; e && e->handler; ++e)
        out->push_back(e);
    for (const MsgMapEntry* table : parts)
        for (const MsgMapEntry* e = table; e && e->handler; ++e)
            out->push_back(e);
    (void)map;
}

}  // namespace

const MsgMapEntry* MessageMap::Find(UINT message, UINT code, UINT id) const
{
    const Index* index = m_state->index.load(std::memory_order_acquire);
    if (!index) {
        std::vector<const MsgMapEntry*> order;
        for (const MessageMap* m = this; m; m = m->Base()) {
            std::vector<const MsgMapEntry*> parts;
            {
                std::lock_guard<std::mutex> g(m->m_state->lock);
                for (const auto& p : m->m_state->parts)
                    parts.push_back(p.second());
            }
            Flatten(m, m->m_entries, parts, &order);
        }
        auto built = std::make_unique<Index>();
        built->exact.reserve(order.size() * 2);
        for (uint32_t i = 0; i < order.size(); ++i) {
            const MsgMapEntry* e = order[i];
            if (e->lastId != 0 && e->lastId != e->id)
                built->ranges.emplace_back(i, e);
            else
                built->exact.emplace(Key(e->message, e->code, e->id), std::make_pair(i, e));
        }
        std::lock_guard<std::mutex> g(m_state->lock);
        index = built.get();
        m_state->retired.push_back(std::move(built));
        m_state->index.store(index, std::memory_order_release);
    }
    const MsgMapEntry* found = nullptr;
    uint32_t foundAt = UINT32_MAX;
    auto hit = index->exact.find(Key(message, code, id));
    if (hit != index->exact.end()) {
        foundAt = hit->second.first;
        found = hit->second.second;
    }
    for (const auto& [at, e] : index->ranges) {
        if (at >= foundAt)
            break;
        if (e->message == message && e->code == code && id >= e->id && id <= e->lastId)
            return e;
    }
    return found;
}

}  // namespace zephal::afx

// ---- run-time classes and the root of every map ----------------------------------------------------
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr)
        if (c == base)
            return TRUE;
    return FALSE;
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const zephal::afx::MessageMap* CCmdTarget::GetThisMessageMap()
{
    static const zephal::afx::MsgMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
    static const zephal::afx::MessageMap map("CCmdTarget", nullptr, entries);
    return &map;
}

const zephal::afx::MessageMap* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    const zephal::afx::MsgMapEntry* e =
        GetMessageMap()->Find(WM_COMMAND, static_cast<UINT>(nCode) & 0xFFFF, nID);
    if (!e)
        return FALSE;
    if (pHandlerInfo)
        return TRUE;
    LRESULT result = 0;
    const LPARAM control = pExtra ? *static_cast<const LPARAM*>(pExtra) : 0;
    return e->handler(this, WM_COMMAND, MAKEWPARAM(nID, nCode), control, &result);
}
