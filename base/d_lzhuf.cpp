#include "d_lzhuf.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace
{

constexpr int32_t N = LzhufN;
constexpr int32_t F = LzhufF;
constexpr int32_t Threshold = LzhufThreshold;
constexpr int32_t Nil = N;                     // leaf of the search trees
constexpr int32_t NChar = 256 - Threshold + F; // 256 literals and the match lengths 3..60
constexpr int32_t T = NChar * 2 - 1;           // nodes of the Huffman tree
constexpr int32_t R = T - 1;                   // its root
constexpr uint32_t MaxFreq = 0x8000;           // the tree is rebuilt when the root reaches this

// The fixed code of the upper 6 bits of a match position, as published with the algorithm: code lengths and
// the codes left-aligned in a byte.
constexpr std::array<uint8_t, 64> PLen = {
    0x03, 0x04, 0x04, 0x04, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x06, 0x06, 0x06, 0x06,
    0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
    0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
    0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08};
constexpr std::array<uint8_t, 64> PCode = {
    0x00, 0x20, 0x30, 0x40, 0x50, 0x58, 0x60, 0x68, 0x70, 0x78, 0x80, 0x88, 0x90, 0x94, 0x98, 0x9C,
    0xA0, 0xA4, 0xA8, 0xAC, 0xB0, 0xB4, 0xB8, 0xBC, 0xC0, 0xC2, 0xC4, 0xC6, 0xC8, 0xCA, 0xCC, 0xCE,
    0xD0, 0xD2, 0xD4, 0xD6, 0xD8, 0xDA, 0xDC, 0xDE, 0xE0, 0xE2, 0xE4, 0xE6, 0xE8, 0xEA, 0xEC, 0xEE,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};

// The decoding tables are the coding table turned round: every byte that starts with a code maps to it.
struct DecodeTables {
    std::array<uint8_t, 256> code{};
    std::array<uint8_t, 256> len{};
};

constexpr DecodeTables MakeDecodeTables()
{
    DecodeTables t;
    for (int i = 0; i < 64; ++i) {
        const int span = 1 << (8 - PLen[i]);
        for (int b = PCode[i]; b < PCode[i] + span; ++b) {
            t.code[b] = static_cast<uint8_t>(i);
            t.len[b] = PLen[i];
        }
    }
    return t;
}

constexpr DecodeTables DTables = MakeDecodeTables();

// The adaptive Huffman tree shared by coder and decoder; both must change it in exactly the same steps.
struct THuffTree {
    std::array<uint32_t, T + 1> freq{};
    // Parents; the entries T..T + NChar - 1 give the leaf of each symbol.
    std::array<int32_t, T + NChar> prnt{};
    // First child; the second is son + 1. Values of T and above are leaves (symbol + T).
    std::array<int32_t, T> son{};

    void Start()
    {
        for (int32_t i = 0; i < NChar; ++i) {
            freq[i] = 1;
            son[i] = i + T;
            prnt[i + T] = i;
        }
        for (int32_t i = 0, j = NChar; j <= R; i += 2, ++j) {
            freq[j] = freq[i] + freq[i + 1];
            son[j] = i;
            prnt[i] = prnt[i + 1] = j;
        }
        freq[T] = 0xffff; // sentinel that stops the sibling search in Update
        prnt[R] = 0;
    }

    void Reconstruct()
    {
        int32_t j = 0;
        for (int32_t i = 0; i < T; ++i) {
            if (son[i] >= T) {
                freq[j] = (freq[i] + 1) / 2;
                son[j] = son[i];
                ++j;
            }
        }
        for (int32_t i = 0, j2 = NChar; j2 < T; i += 2, ++j2) {
            const uint32_t f = freq[i] + freq[i + 1];
            freq[j2] = f;
            int32_t k = j2 - 1;
            while (f < freq[k])
                --k;
            ++k;
            std::copy_backward(freq.begin() + k, freq.begin() + j2, freq.begin() + j2 + 1);
            freq[k] = f;
            std::copy_backward(son.begin() + k, son.begin() + j2, son.begin() + j2 + 1);
            son[k] = i;
        }
        for (int32_t i = 0; i < T; ++i) {
            const int32_t k = son[i];
            if (k >= T)
                prnt[k] = i;
            else
                prnt[k] = prnt[k + 1] = i;
        }
    }

    void Update(int32_t c)
    {
        if (freq[R] == MaxFreq)
            Reconstruct();
        c = prnt[c + T];
        do {
            const uint32_t k = ++freq[c];
            int32_t l = c + 1;
            if (k > freq[l]) {
                while (k > freq[++l]) {
                }
                --l;
                freq[c] = freq[l];
                freq[l] = k;

                const int32_t i = son[c];
                prnt[i] = l;
                if (i < T)
                    prnt[i + 1] = l;
                const int32_t j = son[l];
                son[l] = i;
                prnt[j] = c;
                if (j < T)
                    prnt[j + 1] = c;
                son[c] = j;
                c = l;
            }
        } while ((c = prnt[c]) != 0);
    }
};

class TEncoder
{
public:
    explicit TEncoder(QByteArray &out) : out_(out) {}

    void Encode(const QByteArray &data)
    {
        const auto size = static_cast<uint32_t>(data.size());
        for (int shift = 0; shift < 32; shift += 8)
            out_.append(static_cast<char>((size >> shift) & 0xff));
        if (size == 0)
            return;
        const auto *in = reinterpret_cast<const uint8_t *>(data.constData());
        qsizetype inPos = 0;

        huff_.Start();
        InitTree();
        int32_t s = 0;
        int32_t r = N - F;
        std::fill(text_.begin(), text_.begin() + r, uint8_t(' '));
        int32_t len = 0;
        for (; len < F && inPos < data.size(); ++len)
            text_[r + len] = in[inPos++];
        for (int32_t i = 1; i <= F; ++i)
            InsertNode(r - i);
        InsertNode(r);
        do {
            // A match never reaches past the input that is left.
            if (matchLength_ > len)
                matchLength_ = len;
            if (matchLength_ <= Threshold) {
                matchLength_ = 1;
                EncodeChar(text_[r]);
            } else {
                EncodeChar(255 - Threshold + matchLength_);
                EncodePosition(matchPosition_);
            }
            const int32_t lastMatchLength = matchLength_;
            int32_t i = 0;
            for (; i < lastMatchLength && inPos < data.size(); ++i) {
                const uint8_t c = in[inPos++];
                DeleteNode(s);
                text_[s] = c;
                // The bytes past the window's end mirror its start, so comparisons never wrap.
                if (s < F - 1)
                    text_[s + N] = c;
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                InsertNode(r);
            }
            while (i++ < lastMatchLength) {
                DeleteNode(s);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                if (--len != 0)
                    InsertNode(r);
            }
        } while (len > 0);
        if (bitCount_ > 0)
            out_.append(static_cast<char>((bitBuf_ << (8 - bitCount_)) & 0xff));
    }

private:
    void InitTree()
    {
        for (int32_t i = N + 1; i <= N + 256; ++i)
            rson_[i] = Nil;
        for (int32_t i = 0; i < N; ++i)
            dad_[i] = Nil;
    }

    // The first index in 1..F-1 where the two strings differ, and the sign of that difference in cmp; F and 0
    // when they agree throughout. Eight bytes at a time: on text the trees hold long matches, and this is
    // where the coder spends its time.
    static int32_t FirstDifference(const uint8_t *key, const uint8_t *other, int &cmp)
    {
        int32_t i = 1;
        for (; i + 8 <= F; i += 8) {
            uint64_t a, b;
            std::memcpy(&a, key + i, 8);
            std::memcpy(&b, other + i, 8);
            if (a != b) {
                if constexpr (std::endian::native == std::endian::little)
                    i += std::countr_zero(a ^ b) / 8;
                else
                    i += std::countl_zero(a ^ b) / 8;
                cmp = int(key[i]) - int(other[i]);
                return i;
            }
        }
        for (; i < F; ++i) {
            cmp = int(key[i]) - int(other[i]);
            if (cmp != 0)
                return i;
        }
        cmp = 0;
        return F;
    }

    void InsertNode(int32_t r)
    {
        int cmp = 1;
        const uint8_t *key = &text_[r];
        int32_t p = N + 1 + key[0];
        rson_[r] = lson_[r] = Nil;
        matchLength_ = 0;
        for (;;) {
            if (cmp >= 0) {
                if (rson_[p] != Nil) {
                    p = rson_[p];
                } else {
                    rson_[p] = r;
                    dad_[r] = p;
                    return;
                }
            } else {
                if (lson_[p] != Nil) {
                    p = lson_[p];
                } else {
                    lson_[p] = r;
                    dad_[r] = p;
                    return;
                }
            }
            const int32_t i = FirstDifference(key, &text_[p], cmp);
            if (i > Threshold) {
                if (i > matchLength_) {
                    matchPosition_ = ((r - p) & (N - 1)) - 1;
                    if ((matchLength_ = i) >= F)
                        break;
                }
                if (i == matchLength_) {
                    const int32_t c = ((r - p) & (N - 1)) - 1;
                    if (c < matchPosition_)
                        matchPosition_ = c;
                }
            }
        }
        // A full-length match: r takes p's place in the tree.
        dad_[r] = dad_[p];
        lson_[r] = lson_[p];
        rson_[r] = rson_[p];
        dad_[lson_[p]] = r;
        dad_[rson_[p]] = r;
        if (rson_[dad_[p]] == p)
            rson_[dad_[p]] = r;
        else
            lson_[dad_[p]] = r;
        dad_[p] = Nil;
    }

    void DeleteNode(int32_t p)
    {
        if (dad_[p] == Nil)
            return;
        int32_t q;
        if (rson_[p] == Nil) {
            q = lson_[p];
        } else if (lson_[p] == Nil) {
            q = rson_[p];
        } else {
            q = lson_[p];
            if (rson_[q] != Nil) {
                do {
                    q = rson_[q];
                } while (rson_[q] != Nil);
                rson_[dad_[q]] = lson_[q];
                dad_[lson_[q]] = dad_[q];
                lson_[q] = lson_[p];
                dad_[lson_[p]] = q;
            }
            rson_[q] = rson_[p];
            dad_[rson_[p]] = q;
        }
        dad_[q] = dad_[p];
        if (rson_[dad_[p]] == p)
            rson_[dad_[p]] = q;
        else
            lson_[dad_[p]] = q;
        dad_[p] = Nil;
    }

    // Appends the low len bits of code (len <= 32), most significant first.
    void PutBits(uint32_t code, int len)
    {
        bitBuf_ = (bitBuf_ << len) | code;
        bitCount_ += len;
        while (bitCount_ >= 8) {
            bitCount_ -= 8;
            out_.append(static_cast<char>((bitBuf_ >> bitCount_) & 0xff));
        }
        bitBuf_ &= (uint64_t(1) << bitCount_) - 1;
    }

    void EncodeChar(int32_t c)
    {
        // The path from the leaf up to the root, the root's branch ending up as the first bit sent.
        uint64_t code = 0;
        int len = 0;
        int32_t k = huff_.prnt[c + T];
        do {
            code |= uint64_t(k & 1) << len;
            ++len;
        } while ((k = huff_.prnt[k]) != R);
        Q_ASSERT(len <= 64);
        if (len > 32) {
            PutBits(uint32_t(code >> 32), len - 32);
            PutBits(uint32_t(code), 32);
        } else {
            PutBits(uint32_t(code), len);
        }
        huff_.Update(c);
    }

    void EncodePosition(int32_t c)
    {
        const int32_t i = c >> 6;
        PutBits(PCode[i] >> (8 - PLen[i]), PLen[i]);
        PutBits(uint32_t(c & 0x3f), 6);
    }

    QByteArray &out_;
    THuffTree huff_;
    std::array<uint8_t, N + F - 1> text_{};
    std::array<int32_t, N + 1> lson_{};
    std::array<int32_t, N + 257> rson_{};
    std::array<int32_t, N + 1> dad_{};
    int32_t matchPosition_ = 0;
    int32_t matchLength_ = 0;
    uint64_t bitBuf_ = 0;
    int bitCount_ = 0;
};

class TDecoder
{
public:
    TDecoder(TLzhufSource &source, TLzhufSink &sink) : source_(source), sink_(sink) {}

    bool Decode()
    {
        uint32_t size = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint8_t b;
            if (!source_.NextByte(b))
                return false;
            size |= uint32_t(b) << shift;
        }
        if (size == 0) {
            uint8_t endByte;
            return source_.NextByte(endByte);
        }
        outLen_ = 0;
        huff_.Start();
        std::fill(text_.begin(), text_.begin() + (N - F), uint8_t(' '));
        int32_t r = N - F;
        uint32_t count = 0;
        while (count < size) {
            const int32_t c = DecodeChar();
            if (failed_)
                return FlushAfterFailure();
            if (c < 256) {
                if (!Emit(static_cast<uint8_t>(c)))
                    return false;
                text_[r++] = static_cast<uint8_t>(c);
                r &= N - 1;
                ++count;
            } else {
                const int32_t pos = DecodePosition();
                if (failed_)
                    return FlushAfterFailure();
                const int32_t i = (r - pos - 1) & (N - 1);
                const int32_t j = c - 255 + Threshold;
                // A damaged stream may code a match past the declared end; nothing beyond it is written.
                for (int32_t k = 0; k < j && count < size; ++k) {
                    const uint8_t b = text_[(i + k) & (N - 1)];
                    if (!Emit(b))
                        return false;
                    text_[r++] = b;
                    r &= N - 1;
                    ++count;
                }
            }
        }
        return Flush();
    }

private:
    bool Emit(uint8_t b)
    {
        out_[outLen_++] = static_cast<char>(b);
        return outLen_ < OutBlock || Flush();
    }

    // What was decoded before a failed read still goes out; the caller decides what to keep of it.
    bool FlushAfterFailure()
    {
        Flush();
        return false;
    }

    bool Flush()
    {
        const qsizetype n = outLen_;
        outLen_ = 0;
        return n == 0 || sink_.Put(out_.data(), n);
    }

    // Keeps at least 9 bits buffered, as the published decoder does: that is what makes it read exactly the
    // end byte after the codes, and so find the next entry of an archive.
    void Fill()
    {
        while (bitCount_ <= 8) {
            uint8_t b = 0;
            if (!failed_ && !source_.NextByte(b))
                failed_ = true;
            bitBuf_ |= uint32_t(b) << (8 - bitCount_);
            bitCount_ += 8;
        }
    }

    int32_t GetBit()
    {
        Fill();
        const int32_t bit = (bitBuf_ >> 15) & 1;
        bitBuf_ = (bitBuf_ << 1) & 0xffff;
        --bitCount_;
        return bit;
    }

    int32_t GetByte()
    {
        Fill();
        const int32_t byte = (bitBuf_ >> 8) & 0xff;
        bitBuf_ = (bitBuf_ << 8) & 0xffff;
        bitCount_ -= 8;
        return byte;
    }

    int32_t DecodeChar()
    {
        int32_t c = huff_.son[R];
        while (c < T) {
            c += GetBit();
            c = huff_.son[c];
        }
        c -= T;
        huff_.Update(c);
        return c;
    }

    int32_t DecodePosition()
    {
        int32_t i = GetByte();
        const int32_t c = int32_t(DTables.code[i]) << 6;
        int32_t j = DTables.len[i] - 2;
        while (j-- > 0)
            i = (i << 1) + GetBit();
        return c | (i & 0x3f);
    }

    // A stream may expand some 48 times, so decoded bytes leave in blocks instead of piling up here.
    static constexpr qsizetype OutBlock = 64 * 1024;

    TLzhufSource &source_;
    TLzhufSink &sink_;
    THuffTree huff_;
    std::array<uint8_t, N> text_{};
    std::array<char, OutBlock> out_{};
    qsizetype outLen_ = 0;
    uint32_t bitBuf_ = 0;
    int bitCount_ = 0;
    bool failed_ = false;
};

} // namespace

bool TLzhufMemorySource::NextByte(uint8_t &b)
{
    if (pos_ >= bytes_.size())
        return false;
    b = static_cast<uint8_t>(bytes_[pos_++]);
    return true;
}

void LzhufEncode(const QByteArray &data, QByteArray &out)
{
    // The trees and the window are some 60 KB: kept off the stack.
    auto encoder = std::make_unique<TEncoder>(out);
    encoder->Encode(data);
}

bool LzhufDecode(TLzhufSource &source, QByteArray &out)
{
    // What was decoded before a failure stays in out, as the callers that trim a damaged code expect.
    class TByteArraySink : public TLzhufSink
    {
    public:
        explicit TByteArraySink(QByteArray &bytes) : bytes_(bytes) {}
        bool Put(const char *data, qsizetype size) override
        {
            bytes_.append(data, size);
            return true;
        }

    private:
        QByteArray &bytes_;
    } sink(out);
    return LzhufDecode(source, sink);
}

bool LzhufDecode(TLzhufSource &source, TLzhufSink &sink)
{
    auto decoder = std::make_unique<TDecoder>(source, sink);
    return decoder->Decode();
}
