// A subject and its yardstick timed alternately within every iteration of one benchmark, so that both meet the
// same load of a shared machine: the benchmark's time is the subject's (manual time), and its counters give the
// yardstick's median time and the ratio of the two medians.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

class TPairedTiming
{
public:
    // Runs f once and gives its time in seconds.
    template <class Fn> static double Seconds(Fn &&f)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // One iteration: the subject's time becomes the iteration's time.
    void Add(benchmark::State &state, double subject, double yardstick)
    {
        subject_.push_back(subject);
        yardstick_.push_back(yardstick);
        state.SetIterationTime(subject);
    }

    // Counters "<name>_ms" (the yardstick's median) and "ratio" (the subject's median over the yardstick's);
    // with inverse, the ratio is the yardstick's over the subject's (how many times faster the subject is).
    void Report(benchmark::State &state, const std::string &name, bool inverse = false)
    {
        if (subject_.empty())
            return;
        const double s = Median(subject_), y = Median(yardstick_);
        state.counters["median_ms"] = s * 1e3;
        state.counters[name + "_ms"] = y * 1e3;
        state.counters[inverse ? "times_faster" : "ratio"] = inverse ? y / s : s / y;
    }

private:
    static double Median(std::vector<double> v)
    {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    std::vector<double> subject_;
    std::vector<double> yardstick_;
};
