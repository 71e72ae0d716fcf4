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
            // Behind the last count not above f: the published coder walks back to it from j2, but the counts
            // are in order, and most new ones are small, so a search halves its way there.
            const int32_t k = int32_t(std::upper_bound(freq.begin(), freq.begin() + j2, f) - freq.begin());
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

// Codes taken from any source a byte at a time. It keeps at least 9 bits buffered, as the published decoder
// does: that is what makes it read exactly the end byte after the codes, and so find the next entry of an
// archive.
class TByteInput
{
public:
    explicit TByteInput(TLzhufSource &source) : source_(source) {}

    int32_t WalkTree(const THuffTree &huff)
    {
        int32_t c = huff.son[R];
        while (c < T)
            c = huff.son[c + GetBit()];
        return c - T;
    }

    int32_t Position()
    {
        int32_t i = GetByte();
        const int32_t c = int32_t(DTables.code[i]) << 6;
        int32_t j = DTables.len[i] - 2;
        while (j-- > 0)
            i = (i << 1) + GetBit();
        return c | (i & 0x3f);
    }

    // A read failed somewhere in the symbol just decoded.
    bool Failed() const { return failed_; }
    void Finish() {}

private:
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

    TLzhufSource &source_;
    uint32_t bitBuf_ = 0;
    int bitCount_ = 0;
    bool failed_ = false;
};

// Codes in memory, taken 64 bits at a time; the source is moved on at the end by what the byte input would
// have read, and a read fails exactly where it would have failed. That input reads a byte whenever 8 bits or
// fewer wait, so a call made after b bits were used has read (b + 16) / 8 bytes, and needs more than there
// are when b + 9 exceeds 8 times their number. Every symbol ends with a call for a single bit.
class TSpanInput
{
public:
    TSpanInput(TLzhufMemorySource &source, const uint8_t *data, qsizetype size)
        : source_(source), next_(data), end_(data + size), size_(size)
    {
    }

    int32_t WalkTree(const THuffTree &huff)
    {
        if (count_ < 40)
            Refill();
        // The code of a symbol is never longer than some 24 bits (the root's count is below 0x8000), so the
        // buffer holds it whole; the check only guards against the impossible.
        uint64_t bits = buf_;
        int n = 0;
        int32_t c = huff.son[R];
        while (c < T) {
            if (n == count_) {
                Use(n);
                Refill();
                bits = buf_;
                n = 0;
            }
            c = huff.son[c + int32_t(bits >> 63)];
            bits <<= 1;
            ++n;
        }
        Use(n);
        return c - T;
    }

    // The published decoder reads a byte, finds the code's length by table and then reads len - 2 more
    // bits: len + 6 bits in all, the last 6 of which are the position's low bits.
    int32_t Position()
    {
        if (count_ < 16)
            Refill();
        const auto byte = uint32_t(buf_ >> 56);
        const int len = DTables.len[byte];
        const auto low = uint32_t(buf_ >> (64 - len - 6)) & 0x3f;
        Use(len + 6);
        return (int32_t(DTables.code[byte]) << 6) | int32_t(low);
    }

    bool Failed() const { return used_ + 8 > 8 * uint64_t(size_); }

    void Finish()
    {
        const qsizetype read = Failed() ? size_ : qsizetype((used_ + 15) / 8);
        source_.Skip(read);
    }

private:
    void Use(int n)
    {
        buf_ <<= n;
        count_ -= n;
        used_ += uint64_t(n);
    }

    // Tops the buffer up to at least 57 bits; past the end come zero bits, as the byte input gets them.
    void Refill()
    {
        if (end_ - next_ >= 8) {
            uint64_t eight;
            std::memcpy(&eight, next_, 8);
            if constexpr (std::endian::native == std::endian::little)
                eight = __builtin_bswap64(eight);
            // The bits behind the whole bytes taken are the bytes that follow: taking them again later ORs
            // the same bits in.
            buf_ |= count_ == 0 ? eight : eight >> count_;
            const int take = (64 - count_) / 8;
            next_ += take;
            count_ += 8 * take;
            return;
        }
        while (count_ <= 56) {
            const uint64_t b = next_ != end_ ? *next_++ : 0;
            buf_ |= b << (56 - count_);
            count_ += 8;
        }
    }

    TLzhufMemorySource &source_;
    const uint8_t *next_;
    const uint8_t *const end_;
    const qsizetype size_;
    uint64_t buf_ = 0;
    int count_ = 0;     // bits waiting in buf_, from its top
    uint64_t used_ = 0; // bits taken since the codes began
};

template <class Input> class TDecoder
{
public:
    TDecoder(Input &input, TLzhufSink &sink) : in_(input), sink_(sink)
    {
        // The window before the first byte: the published decoder's ring holds blanks behind its start and
        // zeros in its last F places.
        std::fill(out_.begin(), out_.begin() + F, char(0));
        std::fill(out_.begin() + F, out_.begin() + N, ' ');
    }

    // Decodes size bytes.
    bool Decode(uint32_t size)
    {
        huff_.Start();
        uint32_t count = 0;
        while (count < size) {
            // Room for the longest match, so that the bytes of a symbol go out without a check each.
            if (outLen_ > OutEnd - F && !Flush())
                return false;
            const int32_t c = in_.WalkTree(huff_);
            huff_.Update(c);
            if (in_.Failed())
                return FlushAfterFailure();
            if (c < 256) {
                out_[size_t(outLen_++)] = char(c);
                ++count;
                continue;
            }
            const int32_t distance = in_.Position() + 1;
            if (in_.Failed())
                return FlushAfterFailure();
            // A damaged stream may code a match past the declared end; nothing beyond it is written.
            const int32_t j = int32_t(std::min<uint32_t>(uint32_t(c - 255 + Threshold), size - count));
            char *to = out_.data() + outLen_;
            const char *from = to - distance;
            if (distance >= 16) {
                // Sixteen bytes at a time, each block read before it is written over; the few bytes written
                // past the match are written again by what follows.
                for (int32_t k = 0; k < j; k += 16)
                    std::memcpy(to + k, from + k, 16);
            } else {
                for (int32_t k = 0; k < j; ++k)
                    to[k] = from[k];
            }
            outLen_ += j;
            count += uint32_t(j);
        }
        in_.Finish();
        return Flush();
    }

private:
    // What was decoded before a failed read still goes out; the caller decides what to keep of it.
    bool FlushAfterFailure()
    {
        in_.Finish();
        Flush();
        return false;
    }

    // The bytes decoded since the last flush go out; the last N of everything decoded stay in front as the
    // window the next matches copy from.
    bool Flush()
    {
        const qsizetype n = outLen_ - N;
        if (n == 0)
            return true;
        const bool put = sink_.Put(out_.data() + N, n);
        std::memmove(out_.data(), out_.data() + outLen_ - N, N);
        outLen_ = N;
        return put;
    }

    // A stream may expand some 48 times, so decoded bytes leave in blocks instead of piling up here.
    static constexpr qsizetype OutBlock = 64 * 1024;
    // The window, a block, and room for a match's last copy of sixteen.
    static constexpr qsizetype OutEnd = N + OutBlock;

    Input &in_;
    TLzhufSink &sink_;
    THuffTree huff_;
    std::array<char, OutEnd + 16> out_{};
    qsizetype outLen_ = N;
};

// The declared size, little-endian, read a byte at a time; false when the source ends inside it.
bool ReadSize(TLzhufSource &source, uint32_t &size)
{
    size = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint8_t b;
        if (!source.NextByte(b))
            return false;
        size |= uint32_t(b) << shift;
    }
    return true;
}

template <class Input> bool DecodeWith(Input &input, TLzhufSink &sink, uint32_t size)
{
    // The tables, the window and the output block are some 70 KB: kept off the stack.
    auto decoder = std::make_unique<TDecoder<Input>>(input, sink);
    return decoder->Decode(size);
}

} // namespace

bool TLzhufMemorySource::NextByte(uint8_t &b)
{
    if (pos_ >= bytes_.size())
        return false;
    b = static_cast<uint8_t>(bytes_[pos_++]);
    return true;
}

const uint8_t *TLzhufMemorySource::Rest() const
{
    return reinterpret_cast<const uint8_t *>(bytes_.constData()) + std::min(pos_, bytes_.size());
}

qsizetype TLzhufMemorySource::RestSize() const
{
    return std::max<qsizetype>(bytes_.size() - pos_, 0);
}

void TLzhufMemorySource::Skip(qsizetype n)
{
    pos_ = std::min(pos_ + n, bytes_.size());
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
    uint32_t size = 0;
    if (!ReadSize(source, size))
        return false;
    if (size == 0) {
        uint8_t endByte;
        return source.NextByte(endByte);
    }
    // Codes in memory are taken many bits at a time; any other source gives its bytes one by one.
    if (auto *memory = dynamic_cast<TLzhufMemorySource *>(&source)) {
        TSpanInput input(*memory, memory->Rest(), memory->RestSize());
        return DecodeWith(input, sink, size);
    }
    TByteInput input(source);
    return DecodeWith(input, sink, size);
}
