// Implicitly shared storage for big records (the technology document, the open model's piece buffers), so that
// a whole copy for undo or a dialog costs reference counts instead of megabytes (application base).
#pragma once

#include <QSharedData>
#include <QSharedDataPointer>

#include <array>
#include <cassert>
#include <cstddef>
#include <utility>

// Both containers read with [] and write with Edit(): the documents are reached through non-const pointers
// everywhere, and a write copies whatever is still shared with a snapshot, so a read must never count as one.
// A reference from Edit() is good until the container is next copied or assigned.

// N values held in one shared block. A copy shares the block; the first Edit() on either copy gives that copy
// a block of its own.
template <class T, std::size_t N> class TSharedBlock
{
public:
    TSharedBlock() : d(EmptyBlock()) {}

    const T &operator[](std::size_t i) const
    {
        assert(i < N);
        return d.constData()->v[i];
    }
    T &Edit(std::size_t i)
    {
        assert(i < N);
        return d->v[i];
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

// N values each shared on its own: copying the whole set shares every value, and Edit() copies only the slot
// it writes, so an edit of one line after a snapshot copies one line.
template <class T, std::size_t N> class TSharedSlots
{
public:
    TSharedSlots() { d.fill(EmptySlot()); }

    const T &operator[](std::size_t i) const
    {
        assert(i < N);
        return d[i].constData()->v;
    }
    T &Edit(std::size_t i)
    {
        assert(i < N);
        return d[i]->v;
    }
    static constexpr std::size_t size() { return N; }

    // Gives slot i a new value of its own without first copying the old one.
    T &Renew(std::size_t i, const T &value)
    {
        assert(i < N);
        d[i].reset(new Slot(value));
        return d[i]->v;
    }
    // Slots i and j exchange their values; nothing is copied.
    void Swap(std::size_t i, std::size_t j)
    {
        assert(i < N && j < N);
        std::swap(d[i], d[j]);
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

// One value shared the same way: read with * and ->, written with Edit().
template <class T> class TSharedValue
{
public:
    TSharedValue() : d(EmptyValue()) {}

    const T &operator*() const { return d.constData()->v; }
    const T *operator->() const { return &d.constData()->v; }
    T &Edit() { return d->v; }
    // A default value of its own, without first copying the old one.
    T &Renew()
    {
        d.reset(new Holder);
        return d->v;
    }
    bool SharesValueWith(const TSharedValue &other) const { return d == other.d; }

private:
    struct Holder : QSharedData {
        T v{};
    };
    static const QSharedDataPointer<Holder> &EmptyValue()
    {
        static const QSharedDataPointer<Holder> empty(new Holder);
        return empty;
    }
    QSharedDataPointer<Holder> d;
};
