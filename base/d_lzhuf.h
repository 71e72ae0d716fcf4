// The LZHUF coder and decoder of the packed archives: LZSS over a 4096-byte window with adaptive Huffman
// codes.
#pragma once

#include <QByteArray>

#include <cstdint>

constexpr int32_t LzhufN = 4096;      // window size
constexpr int32_t LzhufF = 60;        // longest match
constexpr int32_t LzhufThreshold = 2; // matches of this length or shorter go out as literals

// Where the decoder takes the bytes of a coded stream from. NextByte answers false when no byte could be read
// (end of the input or a failed read); the decoder then stops at once.
class TLzhufSource
{
public:
    virtual ~TLzhufSource() = default;
    virtual bool NextByte(uint8_t &b) = 0;
};

// A source over bytes in memory, from a start offset; Position() tells how far the decoder has read. The
// decoder takes its codes from the bytes themselves, many bits at a time, and then moves it on by as many
// bytes as a reader of one byte at a time would have read.
class TLzhufMemorySource final : public TLzhufSource
{
public:
    explicit TLzhufMemorySource(const QByteArray &bytes, qsizetype start = 0) : bytes_(bytes), pos_(start) {}
    bool NextByte(uint8_t &b) override;
    qsizetype Position() const { return pos_; }
    // The bytes not yet read, and a move past n of them.
    const uint8_t *Rest() const;
    qsizetype RestSize() const;
    void Skip(qsizetype n);

private:
    const QByteArray &bytes_;
    qsizetype pos_;
};

// Where the decoder puts the decoded bytes, a block at a time. Put answers false when the bytes could not be
// taken (a failed write); the decoder then stops at once.
class TLzhufSink
{
public:
    virtual ~TLzhufSink() = default;
    virtual bool Put(const char *data, qsizetype size) = 0;
};

// Appends the coded form of data to out: the 4-byte little-endian size, then the codes with the last byte
// filled with 0 bits (no codes for empty data). The end byte that follows a stream in files is the caller's.
void LzhufEncode(const QByteArray &data, QByteArray &out);

// Reads one coded stream (size, codes and the end byte after them) and appends the decoded bytes to out; the
// source then stands right after the end byte. The declared size is never trusted: out grows only by bytes
// actually decoded. False when a read failed before the stream ended; out then holds what was decoded so far.
bool LzhufDecode(TLzhufSource &source, QByteArray &out);
// The same into a sink, holding no more than a block of the output in memory. False when a read failed before
// the stream ended or the sink refused a block.
bool LzhufDecode(TLzhufSource &source, TLzhufSink &sink);
