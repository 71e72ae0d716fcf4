// The reader of stored HP-GL files into a flat list of commands in millimetres, for re-plotting a file job
// and for its preview (markers, plotting and cutting).
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct hpcmd {
    QString c;
    int32_t x = 0, y = 0;
    int32_t xf = 0, yf = 0;
    QString s;
};

// A file holding more commands than this is marked as very large; it is still read whole.
constexpr int32_t HPGLLargeFile = 500000;

struct hpfile {
    int32_t n = 0;
    std::vector<hpcmd> c; // command i (1..n) at c[i - 1]
    int32_t len = 0;
    bool info = false;
    bool up = false;
    float xp = 0, yp = 0, textx = 0, texty = 0, texta = 0;
    float xmi = 0, xma = 0, ymi = 0, yma = 0;
};

// True when the file was read and holds at least one coordinate pair; a file without one shows "cm011".
bool ReadHPGLFile(const QString &name, hpfile &f);
