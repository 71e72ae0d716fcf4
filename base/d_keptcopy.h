// What a window edits in memory before it writes it to its file, copied as it stood when the window opened
// (and again whenever the window wrote its file), so that leaving without writing puts it back: reading the
// file again at the next opening cannot be relied on, since a file that could not be read leaves memory as it
// is (application base services).
#pragma once

#include <functional>
#include <memory>
#include <vector>

class TKeptCopy
{
public:
    // Copies the values now; a later Take replaces every copy. The values must outlive the copy (globals, or
    // members of the window that holds it).
    template <typename... T> void Take(T &...values)
    {
        puts_.clear();
        (Add(values), ...);
    }
    // Writes every copy back over its value; the copies stay for another put back.
    void PutBack() const
    {
        for (const auto &put : puts_)
            put();
    }
    bool Empty() const { return puts_.empty(); }

private:
    template <typename T> void Add(T &value)
    {
        // On the heap: a table of brigades or machines is far too big for the stack of a copy.
        auto copy = std::make_shared<const T>(value);
        puts_.push_back([&value, copy] { value = *copy; });
    }
    std::vector<std::function<void()>> puts_;
};
