// Implicitly shared storage for the big technology records, so that a whole-document copy (undo, dialogs)
// costs reference counts instead of megabytes (technology document and storage).
#pragma once

#include <QSharedData>
#include <QSharedDataPointer>

#include <array>
#include <cassert>
#include <cstddef>

// N values held in one shared block. A copy shares the block; the first write through either copy gives that
// copy a block of its own. A non-const operator[] counts as a write, so read through a const reference (or
// at()) where a shared block should stay shared. A reference taken before a copy must not be written after
// it.
template <class T, std::size_t N> class TSharedBlock
{
public:
    TSharedBlock() : d(EmptyBlock()) {}

    T &operator[](std::size_t i)
    {
        assert(i < N);
        return d->v[i];
    }
    const T &operator[](std::size_t i) const { return at(i); }
    const T &at(std::size_t i) const
    {
        assert(i < N);
        return d.constData()->v[i];
    }
    static constexpr std::size_t size() { return N; }

    // Every value back to its default, sharing the one default block.
    void Reset() { d = EmptyBlock(); }
    bool SharesBlockWith(const TSharedBlock &other) const { return d == other.d; }

private:
    struct Block : QSharedData {
        std::array<T, N> v{};
    };
    static const QSharedDataPointer<Block> &EmptyBlock()
    {
        static const QSharedDataPointer<Block> empty(new Block);
        return empty;
    }
    QSharedDataPointer<Block> d;
};

// N values each shared on its own: copying the whole set shares every value, and a write gives only the
// written slot a copy of its own, so an edit of one line after a snapshot copies one line. The same rules on
// writes and references as for TSharedBlock apply per slot.
template <class T, std::size_t N> class TSharedSlots
{
public:
    TSharedSlots() { d.fill(EmptySlot()); }

    T &operator[](std::size_t i)
    {
        assert(i < N);
        return d[i]->v;
    }
    const T &operator[](std::size_t i) const { return at(i); }
    const T &at(std::size_t i) const
    {
        assert(i < N);
        return d[i].constData()->v;
    }
    static constexpr std::size_t size() { return N; }

    // Gives slot i a new value of its own without first copying the old one.
    T &Renew(std::size_t i, const T &value)
    {
        assert(i < N);
        d[i].reset(new Slot(value));
        return d[i]->v;
    }
    bool SharesSlotWith(std::size_t i, const TSharedSlots &other, std::size_t j) const
    {
        return d[i] == other.d[j];
    }

private:
    struct Slot : QSharedData {
        Slot() = default;
        explicit Slot(const T &value) : v(value) {}
        T v{};
    };
    static const QSharedDataPointer<Slot> &EmptySlot()
    {
        static const QSharedDataPointer<Slot> empty(new Slot);
        return empty;
    }
    std::array<QSharedDataPointer<Slot>, N> d;
};
