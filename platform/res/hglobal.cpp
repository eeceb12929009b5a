// Global memory blocks and the stream over them that the image loader reads a PNG resource through.
//
// Blocks live in a table, so a stale or foreign handle is an error the caller sees, not a crash.
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "res/resources.h"

namespace {

struct Block {
    UINT flags = 0;
    std::vector<uint8_t> bytes;
    int locks = 0;
};

struct BlockTable {
    std::mutex mutex;
    std::unordered_map<HGLOBAL, std::unique_ptr<Block>> blocks;
};

BlockTable& Table()
{
    static BlockTable* t = new BlockTable;  // never destroyed: blocks may be freed during exit
    return *t;
}

// Caller holds the table's mutex.
Block* Lookup(HGLOBAL h)
{
    auto& blocks = Table().blocks;
    auto it = blocks.find(h);
    return it == blocks.end() ? nullptr : it->second.get();
}

// Lookup for the Global* calls: a handle that is not a live block sets ERROR_INVALID_HANDLE.
Block* LookupOrFail(HGLOBAL h)
{
    Block* b = Lookup(h);
    if (!b)
        SetLastError(ERROR_INVALID_HANDLE);
    return b;
}

// A fixed block's handle is its address; a moveable one's is the Block (its bytes never move anyway).
// Storage of at least one byte, so that a zero-sized block still has a distinct address.
HGLOBAL HandleOf(Block* b)
{
    return (b->flags & GMEM_MOVEABLE) ? static_cast<HGLOBAL>(b) : static_cast<HGLOBAL>(b->bytes.data());
}

size_t BlockSize(const Block& b) { return b.bytes.size() - 1; }

class HGlobalStream final : public IStream {
public:
    HGlobalStream(HGLOBAL h, bool owns) : m_h(h), m_owns(owns) {}

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG left = --m_refs;
        if (left == 0) {
            if (m_owns)
                GlobalFree(m_h);
            delete this;
        }
        return left;
    }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(Table().mutex);
        Block* b = Lookup(m_h);
        if (!b)
            return E_FAIL;
        const ULONGLONG size = BlockSize(*b);
        const ULONGLONG avail = m_pos < size ? size - m_pos : 0;
        const ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(cb, avail));
        if (n)
            std::memcpy(pv, b->bytes.data() + m_pos, n);
        m_pos += n;
        if (pcbRead)
            *pcbRead = n;
        return n == cb ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(Table().mutex);
        Block* b = Lookup(m_h);
        if (!b)
            return E_FAIL;
        if (m_pos + cb > BlockSize(*b)) {
            if (!(b->flags & GMEM_MOVEABLE))
                return E_OUTOFMEMORY;  // a fixed block's handle is its address: it cannot grow
            b->bytes.resize(m_pos + cb + 1, 0);
        }
        if (cb)
            std::memcpy(b->bytes.data() + m_pos, pv, cb);
        m_pos += cb;
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        LONGLONG base = 0;
        if (origin == STREAM_SEEK_CUR) {
            base = static_cast<LONGLONG>(m_pos);
        } else if (origin == STREAM_SEEK_END) {
            std::lock_guard lock(Table().mutex);
            Block* b = Lookup(m_h);
            if (!b)
                return E_FAIL;
            base = static_cast<LONGLONG>(BlockSize(*b));
        } else if (origin != STREAM_SEEK_SET) {
            return STG_E_INVALIDFUNCTION;
        }
        const LONGLONG target = base + move.QuadPart;
        if (target < 0)
            return STG_E_INVALIDFUNCTION;
        m_pos = static_cast<ULONGLONG>(target);  // beyond the end is allowed; reads there give 0 bytes
        if (newPosition)
            newPosition->QuadPart = m_pos;
        return S_OK;
    }

    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(Table().mutex);
        Block* b = Lookup(m_h);
        if (!b)
            return E_FAIL;
        stat->pwcsName = nullptr;
        stat->type = 2;
        stat->cbSize.QuadPart = BlockSize(*b);
        return S_OK;
    }

    HGLOBAL Handle() const { return m_h; }

private:
    HGLOBAL m_h;
    bool m_owns;
    std::atomic<ULONG> m_refs{1};
    ULONGLONG m_pos = 0;
};

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    auto b = std::make_unique<Block>();
    b->flags = flags;
    try {
        b->bytes.assign(bytes + 1, 0);  // always zeroed, GMEM_ZEROINIT or not
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HGLOBAL h = HandleOf(b.get());
    std::lock_guard lock(Table().mutex);
    Table().blocks.emplace(h, std::move(b));
    return h;
}

LPVOID GlobalLock(HGLOBAL h)
{
    std::lock_guard lock(Table().mutex);
    Block* b = LookupOrFail(h);
    if (!b)
        return nullptr;
    if (b->flags & GMEM_MOVEABLE)
        ++b->locks;
    return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h)
{
    std::lock_guard lock(Table().mutex);
    Block* b = LookupOrFail(h);
    if (!b)
        return FALSE;
    if (b->locks > 0 && --b->locks > 0)
        return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    if (!h)
        return nullptr;
    std::unique_ptr<Block> doomed;  // freed outside the lock
    std::lock_guard lock(Table().mutex);
    auto it = Table().blocks.find(h);
    if (it == Table().blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return h;
    }
    doomed = std::move(it->second);
    Table().blocks.erase(it);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL h)
{
    std::lock_guard lock(Table().mutex);
    Block* b = LookupOrFail(h);
    if (!b)
        return 0;
    return BlockSize(*b);
}

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm)
{
    if (!ppstm)
        return E_INVALIDARG;
    *ppstm = nullptr;
    if (!hGlobal) {
        hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!hGlobal)
            return E_OUTOFMEMORY;
    } else {
        std::lock_guard lock(Table().mutex);
        if (!Lookup(hGlobal))
            return E_INVALIDARG;
    }
    *ppstm = new HGlobalStream(hGlobal, fDeleteOnRelease != FALSE);
    return S_OK;
}

HRESULT GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal)
{
    auto* s = dynamic_cast<HGlobalStream*>(pstm);
    if (!s || !phglobal)
        return E_INVALIDARG;
    *phglobal = s->Handle();
    return S_OK;
}
