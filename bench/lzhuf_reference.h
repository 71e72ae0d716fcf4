// The yardstick of the LZHUF benchmark: the decoder of the published algorithm (LZSS over a 4096-byte window,
// match lengths and literals in one adaptive Huffman code, the upper six bits of a position in a fixed code),
// written plainly from its description as a C programmer of its day would: bits taken one at a time from a
// byte reader, bytes put out one at a time into an output block of the same size as the program's.
#pragma once

#include "d_lzhuf.h"

#include <QByteArray>

#include <array>
#include <cstdint>

class TReferenceLzhufDecoder
{
public:
    // Decodes the stream at the start of packed (size, codes, end byte) and hands the bytes to out, a block of
    // 64 KB at a time.
    void Decode(const QByteArray &packed, TLzhufSink &out)
    {
        in_ = reinterpret_cast<const uint8_t *>(packed.constData());
        end_ = in_ + packed.size();
        getbuf_ = 0;
        getlen_ = 0;
        out_ = &out;
        outLen_ = 0;
        uint32_t textsize = 0;
        for (int i = 0; i < 4; ++i)
            textsize |= uint32_t(GetC()) << (8 * i);
        if (textsize == 0)
            return;
        StartHuff();
        for (int i = 0; i < N - F; ++i)
            text_[i] = ' ';
        int r = N - F;
        for (uint32_t count = 0; count < textsize;) {
            int c = DecodeChar();
            if (c < 256) {
                PutC(c);
                text_[r++] = uint8_t(c);
                r &= N - 1;
                ++count;
            } else {
                const int i = (r - DecodePosition() - 1) & (N - 1);
                const int j = c - 255 + Threshold;
                for (int k = 0; k < j; ++k) {
                    c = text_[(i + k) & (N - 1)];
                    PutC(c);
                    text_[r++] = uint8_t(c);
                    r &= N - 1;
                    ++count;
                }
            }
        }
        out.Put(reinterpret_cast<const char *>(block_.data()), outLen_);
    }

private:
    static constexpr int N = 4096;
    static constexpr int F = 60;
    static constexpr int Threshold = 2;
    static constexpr int NChar = 256 - Threshold + F;
    static constexpr int T = NChar * 2 - 1;
    static constexpr int R = T - 1;
    static constexpr unsigned MaxFreq = 0x8000;

    int GetC() { return in_ < end_ ? *in_++ : 0; }

    void PutC(int c)
    {
        block_[outLen_++] = uint8_t(c);
        if (outLen_ == int(block_.size())) {
            out_->Put(reinterpret_cast<const char *>(block_.data()), outLen_);
            outLen_ = 0;
        }
    }

    int GetBit()
    {
        while (getlen_ <= 8) {
            getbuf_ |= unsigned(GetC()) << (8 - getlen_);
            getlen_ += 8;
        }
        const unsigned i = getbuf_;
        getbuf_ = (getbuf_ << 1) & 0xffff;
        --getlen_;
        return (i >> 15) & 1;
    }

    int GetByte()
    {
        while (getlen_ <= 8) {
            getbuf_ |= unsigned(GetC()) << (8 - getlen_);
            getlen_ += 8;
        }
        const unsigned i = getbuf_;
        getbuf_ = (getbuf_ << 8) & 0xffff;
        getlen_ -= 8;
        return int(i >> 8);
    }

    void StartHuff()
    {
        int i, j;
        for (i = 0; i < NChar; ++i) {
            freq_[i] = 1;
            son_[i] = i + T;
            prnt_[i + T] = i;
        }
        i = 0;
        j = NChar;
        while (j <= R) {
            freq_[j] = freq_[i] + freq_[i + 1];
            son_[j] = i;
            prnt_[i] = prnt_[i + 1] = j;
            i += 2;
            ++j;
        }
        freq_[T] = 0xffff;
        prnt_[R] = 0;
    }

    void Reconst()
    {
        int i, j, k;
        unsigned f, l;
        j = 0;
        for (i = 0; i < T; ++i) {
            if (son_[i] >= T) {
                freq_[j] = (freq_[i] + 1) / 2;
                son_[j] = son_[i];
                ++j;
            }
        }
        for (i = 0, j = NChar; j < T; i += 2, ++j) {
            k = i + 1;
            f = freq_[j] = freq_[i] + freq_[k];
            for (k = j - 1; f < freq_[k]; --k) {
            }
            ++k;
            l = unsigned(j - k);
            for (unsigned m = l; m > 0; --m)
                freq_[k + int(m)] = freq_[k + int(m) - 1];
            freq_[k] = f;
            for (unsigned m = l; m > 0; --m)
                son_[k + int(m)] = son_[k + int(m) - 1];
            son_[k] = i;
        }
        for (i = 0; i < T; ++i) {
            if ((k = son_[i]) >= T)
                prnt_[k] = i;
            else
                prnt_[k] = prnt_[k + 1] = i;
        }
    }

    void Update(int c)
    {
        int i, j, l;
        unsigned k;
        if (freq_[R] == MaxFreq)
            Reconst();
        c = prnt_[c + T];
        do {
            k = ++freq_[c];
            if (k > freq_[l = c + 1]) {
                while (k > freq_[++l]) {
                }
                --l;
                freq_[c] = freq_[l];
                freq_[l] = k;
                i = son_[c];
                prnt_[i] = l;
                if (i < T)
                    prnt_[i + 1] = l;
                j = son_[l];
                son_[l] = i;
                prnt_[j] = c;
                if (j < T)
                    prnt_[j + 1] = c;
                son_[c] = j;
                c = l;
            }
        } while ((c = prnt_[c]) != 0);
    }

    int DecodeChar()
    {
        unsigned c = unsigned(son_[R]);
        while (c < unsigned(T)) {
            c += unsigned(GetBit());
            c = unsigned(son_[c]);
        }
        c -= unsigned(T);
        Update(int(c));
        return int(c);
    }

    // The upper six bits in the published fixed code: 1 code of 3 bits, 3 of 4, 8 of 5, 12 of 6, 24 of 7 and 16
    // of 8, in order; a byte read ahead finds its code and length by table.
    void MakePositionTables()
    {
        static constexpr int counts[] = {1, 3, 8, 12, 24, 16};
        int code = 0, b = 0;
        for (int g = 0; g < 6; ++g) {
            const int len = g + 3;
            for (int n = 0; n < counts[g]; ++n, ++code)
                for (int k = 0; k < (1 << (8 - len)); ++k, ++b) {
                    dCode_[b] = uint8_t(code);
                    dLen_[b] = uint8_t(len);
                }
        }
    }

    int DecodePosition()
    {
        if (!tablesMade_) {
            MakePositionTables();
            tablesMade_ = true;
        }
        unsigned i = unsigned(GetByte());
        const unsigned c = unsigned(dCode_[i]) << 6;
        unsigned j = dLen_[i];
        j -= 2;
        while (j--)
            i = (i << 1) + unsigned(GetBit());
        return int(c | (i & 0x3f));
    }

    const uint8_t *in_ = nullptr;
    const uint8_t *end_ = nullptr;
    unsigned getbuf_ = 0;
    int getlen_ = 0;
    TLzhufSink *out_ = nullptr;
    int outLen_ = 0;
    std::array<uint8_t, 64 * 1024> block_{};
    std::array<uint8_t, N + F - 1> text_{};
    std::array<unsigned, T + 1> freq_{};
    std::array<int, T + NChar> prnt_{};
    std::array<int, T> son_{};
    std::array<uint8_t, 256> dCode_{};
    std::array<uint8_t, 256> dLen_{};
    bool tablesMade_ = false;
};
