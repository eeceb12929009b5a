// The one ring rule of the link, laid over a slot array and its two indices (the globals in
// link_state.h, or a test's own). Every ring of the link goes through it, so the memory orders that make
// a slot's bytes visible before the slot itself are written down once.
//
// The producer owns the slot at the write index: it fills it completely and only then publishes it by
// storing the advanced write index (release). The consumer sees a slot only through an acquire load of
// the write index, works on the slot at the read index and frees it by storing the advanced read index
// (release); the producer's acquire load of the read index makes sure the consumer is done with a slot
// before it is filled again. Equal indices mean empty. One slot always stays unused, so a ring holds at
// most RING_SLOTS - 1 entries; a full ring refuses a new entry instead of overwriting one its consumer
// has not taken yet.
//
// The type holds no lock: a ring with two producers (the send rings) or with a reset from a third
// thread keeps its users under the lock they share.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr int RING_SLOTS = 50;

// The next index of a ring (49 wraps to 0).
constexpr int NextRingIndex(int index)
{
    return index + 1 >= RING_SLOTS ? 0 : index + 1;
}

template <int SlotSize>
class Ring {
public:
    using Slots = uint8_t[RING_SLOTS][SlotSize];

    Ring(Slots& slots, std::atomic<int>& write, std::atomic<int>& read)
        : m_slots(slots), m_write(write), m_read(read)
    {
    }

    // ---- producer ----
    bool Full() const
    {
        return NextRingIndex(m_write.load(std::memory_order_relaxed)) ==
               m_read.load(std::memory_order_acquire);
    }
    // How many more entries the ring takes now (a consumer may free more meanwhile).
    int Room() const
    {
        const int used = m_write.load(std::memory_order_relaxed) - m_read.load(std::memory_order_acquire);
        return RING_SLOTS - 1 - (used < 0 ? used + RING_SLOTS : used);
    }
    // The slot the next entry goes into and its index. It belongs to the producer, also while the ring is
    // full, so a producer may build an entry in place before it knows whether the ring takes it.
    uint8_t* FreeSlot() const { return m_slots[m_write.load(std::memory_order_relaxed)]; }
    int FreeIndex() const { return m_write.load(std::memory_order_relaxed); }
    // Hands the free slot, now complete, to the consumer; false (nothing published) when the ring is full.
    bool Publish()
    {
        const int write = m_write.load(std::memory_order_relaxed);
        const int next = NextRingIndex(write);
        if (next == m_read.load(std::memory_order_acquire))
            return false;
        m_write.store(next, std::memory_order_release);
        return true;
    }
    // fill(uint8_t* slot, int index) writes the whole entry; false, with fill not called, when full.
    template <class Fill>
    bool TryPush(Fill&& fill)
    {
        if (Full())
            return false;
        fill(FreeSlot(), FreeIndex());
        return Publish();
    }

    // ---- consumer ----
    bool Empty() const
    {
        return m_read.load(std::memory_order_relaxed) == m_write.load(std::memory_order_acquire);
    }
    // The oldest entry and its index, or null when the ring is empty. It stays the consumer's until
    // Release frees it.
    const uint8_t* OldestSlot(int* index = nullptr) const
    {
        const int read = m_read.load(std::memory_order_relaxed);
        if (read == m_write.load(std::memory_order_acquire))
            return nullptr;
        if (index != nullptr)
            *index = read;
        return m_slots[read];
    }
    // Frees the oldest entry, when it is still entry `index`: a reset or a drop on another thread (under
    // the users' lock) may have emptied the ring since the consumer looked at it.
    bool Release(int index)
    {
        if (m_read.load(std::memory_order_relaxed) != index ||
            index == m_write.load(std::memory_order_acquire))
            return false;
        m_read.store(NextRingIndex(index), std::memory_order_release);
        return true;
    }
    // take(const uint8_t* slot, int index) reads the whole entry, which is then freed; false when empty.
    template <class Take>
    bool TryTake(Take&& take)
    {
        int index = 0;
        const uint8_t* slot = OldestSlot(&index);
        if (slot == nullptr)
            return false;
        take(slot, index);
        return Release(index);
    }
    // Frees every entry published so far without reading it.
    void DropAll() { m_read.store(m_write.load(std::memory_order_acquire), std::memory_order_release); }

    // ---- neither: both sides stopped or kept out by the users' lock ----
    void Reset()
    {
        m_read.store(0, std::memory_order_release);
        m_write.store(0, std::memory_order_release);
    }

private:
    Slots& m_slots;
    std::atomic<int>& m_write;
    std::atomic<int>& m_read;
};
