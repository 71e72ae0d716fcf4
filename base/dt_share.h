// Implicitly shared storage for big records (the technology document, the open model's piece buffers), so that
// a whole copy for undo or a dialog costs reference counts instead of megabytes (application base).
#pragma once

#include <QSharedData>
#include <QSharedDataPointer>

#include <array>
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

// Both containers read with [] and write with Edit(): the documents are reached through non-const pointers
// everywhere, and a write copies whatever is still shared with a snapshot, so a read must never count as one.
// A reference from Edit() is good until the container is next copied or assigned.

// N values held in one shared block. A copy shares the block; the first Edit() on either copy gives that copy
// a block of its own. A block holds the values up to the highest one written; those above it read as the
// default, so a fresh block, its copy and its end cost only the values in use (a line with 3 of 200
// techniques, a technology with 40 of 400 machines). Its room for all N is kept from the start, so that a
// reference from Edit() stays good when a higher value is written.
template <class T, std::size_t N> class TSharedBlock
{
public:
    const T &operator[](std::size_t i) const
    {
        assert(i < N);
        const Block *b = d.constData();
        return b && i < b->v.size() ? b->v[i] : Default();
    }
    T &Edit(std::size_t i)
    {
        assert(i < N);
        if (!d)
            d = new Block;
        Block *b = d.data();
        if (b->v.size() <= i)
            b->v.resize(i + 1);
        return b->v[i];
    }
    static constexpr std::size_t size() { return N; }

    // Every value back to its default, sharing the one default block.
    void Reset() { d.reset(); }
    // Every value back to its default, keeping a block no copy shares (and its room) for values written
    // again.
    void Clear()
    {
        if (Owned())
            d->v.clear();
        else
            d.reset();
    }
    // The same, where reset gives each value held its default and may keep the room the value holds (the
    // strings a reader then fills again).
    template <class Reset> void Clear(Reset &&reset)
    {
        if (!Owned()) {
            d.reset();
            return;
        }
        for (T &value : d->v)
            reset(value);
    }
    bool SharesBlockWith(const TSharedBlock &other) const { return d == other.d; }

private:
    struct Block : QSharedData {
        Block() { v.reserve(N); }
        Block(const Block &other) : QSharedData(other)
        {
            v.reserve(N);
            v.assign(other.v.begin(), other.v.end());
        }
        std::vector<T> v;
    };
    bool Owned() const { return d && d.constData()->ref.loadRelaxed() == 1; }
    static const T &Default()
    {
        static const T value{};
        return value;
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
    // The value of slot i when no copy shares it, for a writer that reuses the room it holds; null when
    // shared.
    T *Owned(std::size_t i)
    {
        assert(i < N);
        return d[i].constData()->ref.loadRelaxed() == 1 ? &d[i]->v : nullptr;
    }
    // Slots i and j exchange their values; nothing is copied.
    void Swap(std::size_t i, std::size_t j)
    {
        assert(i < N && j < N);
        std::swap(d[i], d[j]);
    }
    // Slot i takes slot j of the other set, shared; nothing is copied.
    void Share(std::size_t i, const TSharedSlots &other, std::size_t j)
    {
        assert(i < N && j < N);
        d[i] = other.d[j];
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
