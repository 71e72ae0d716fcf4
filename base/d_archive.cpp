#include "d_archive.h"

#include "d_lzhuf.h"
#include "d_msg.h"
#include "d_unicod.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <array>
#include <climits>

bool PackIOError = false;
QString PackErrorText;
TAccessCodeCheck AccessCodeCheck = nullptr;

namespace
{

// Archive versions at which the entry layout changed.
constexpr uint16_t VersionWithOptionCount = 344;  // from here the count byte is believed
constexpr uint16_t VersionWithUnicodeNames = 354; // from here option byte 1 is the Unicode flag of the name
constexpr qsizetype OldOptionBytes = 3;
constexpr qsizetype PackBufferSize = 4096;

enum class TArchiveKind { Pcz, Pck, Pcd };

TArchiveKind KindOfArchive(const QString &archive)
{
    const QString ext = QFileInfo(archive).suffix().toLower();
    if (ext == u"pcz")
        return TArchiveKind::Pcz;
    if (ext == u"pcd")
        return TArchiveKind::Pcd;
    return TArchiveKind::Pck;
}

void SetReadError(const QString &name)
{
    if (!PackIOError)
        PackErrorText = SubstStr(SysMsg(QStringLiteral("cm011")), name);
    PackIOError = true;
}

void SetWriteError(const QString &name)
{
    if (!PackIOError)
        PackErrorText = WithWriteFailureReason(SubstStr(SysMsg(QStringLiteral("cm012")), name), name);
    PackIOError = true;
}

// The archive being read, through a buffer of 4096 bytes. A read past the end or a failed read sets the read
// error and gives 0.
class TPackInput : public TLzhufSource
{
public:
    bool OpenPackInput(const QString &name)
    {
        sourceName_ = name;
        file_.setFileName(ResolveCase(name));
        if (!file_.open(QIODevice::ReadOnly)) {
            SetReadError(name);
            return false;
        }
        inputSize_ = file_.size();
        bytesRead_ = 0;
        bufPos_ = bufLen_ = 0;
        return true;
    }

    bool NextByte(uint8_t &b) override
    {
        if (bufPos_ == bufLen_) {
            const qint64 got = file_.read(reinterpret_cast<char *>(buffer_.data()), PackBufferSize);
            if (got <= 0) {
                SetReadError(sourceName_);
                b = 0;
                return false;
            }
            bufLen_ = got;
            bufPos_ = 0;
        }
        b = buffer_[bufPos_++];
        ++bytesRead_;
        return true;
    }

    uint8_t ReadPackByte()
    {
        uint8_t b = 0;
        NextByte(b);
        return b;
    }

    uint16_t ReadPackWord()
    {
        const uint16_t lo = ReadPackByte();
        const uint16_t hi = ReadPackByte();
        return static_cast<uint16_t>(lo | (hi << 8));
    }

    QByteArray ReadPackBytes(qsizetype n)
    {
        QByteArray bytes;
        for (qsizetype i = 0; i < n && !PackIOError; ++i)
            bytes.append(static_cast<char>(ReadPackByte()));
        return bytes;
    }

    bool PackInputEof() const { return bytesRead_ >= inputSize_; }
    qint64 PackInputSize() const { return inputSize_; }
    qint64 PackBytesRead() const { return bytesRead_; }
    void ClosePackInput() { file_.close(); }

private:
    QString sourceName_;
    QFile file_;
    std::array<uint8_t, PackBufferSize> buffer_{};
    qint64 bufPos_ = 0;
    qint64 bufLen_ = 0;
    qint64 inputSize_ = 0;
    qint64 bytesRead_ = 0;
};

uint16_t ReadArchiveVersion(TPackInput &in)
{
    const uint16_t version = in.ReadPackWord();
    // Some writers stored 333 as 3330.
    return version == 3330 ? 333 : version;
}

// Reads what stands before the entries: the version word (none in ".PCD") and, in ".pcz", the access-code
// field.
uint16_t ReadArchiveHeader(TPackInput &in, TArchiveKind kind, QByteArray &accessField)
{
    if (kind == TArchiveKind::Pcd)
        return 0;
    const uint16_t version = ReadArchiveVersion(in);
    if (kind == TArchiveKind::Pcz)
        accessField = in.ReadPackBytes(in.ReadPackWord());
    return version;
}

// The code as the prompt compares it: the unpacked text of the field, or the field itself, trimmed, when it is
// no packed stream. The packed bytes say nothing: a short code packs to bytes that are all below a blank.
QByteArray AccessCodeOfField(const QByteArray &field)
{
    QByteArray code;
    if (!field.isEmpty())
        UnpackPasswordText(field, code);
    return code;
}

bool HoldsAccessCode(const QByteArray &code)
{
    for (const char ch : code)
        if (static_cast<uint8_t>(ch) > ' ')
            return true;
    return false;
}

// The file-name part of an entry name: whatever drive or folders it names, it lands in the target folder.
// Empty when nothing usable is left.
QString EntryFileName(const QString &name)
{
    qsizetype from = name.size();
    while (from > 0 && name[from - 1] != u'/' && name[from - 1] != u'\\' && name[from - 1] != u':')
        --from;
    const QString part = name.mid(from);
    return IsPlainName(part) ? part : QString();
}

// The decoded bytes of an entry on their way into the temporary file of the safe save.
class TPackOutput : public TLzhufSink
{
public:
    explicit TPackOutput(const QString &path) : file_(ResolveCase(path)) {}
    bool Put(const char *data, qsizetype size) override { return file_.Write(data, size); }
    bool Failed() const { return file_.Failed(); }
    bool Close() { return file_.Commit(); }

private:
    TSafeSaveStream file_;
};

// Decodes one stream of the input into path as it comes, so that memory stays small whatever the entry's
// size. The file takes the target's place only once the whole stream was read: a damaged archive never
// replaces a good file with a part of one.
bool UnpackStreamToFile(TPackInput &in, const QString &path)
{
    TPackOutput out(path);
    if (!LzhufDecode(in, out) && !out.Failed())
        return false; // the input has set the read error with the archive's name
    if (out.Failed() || !out.Close()) {
        SetWriteError(path);
        return false;
    }
    return true;
}

bool UnpackArchiveEntry(TPackInput &in, const QString &folder, uint16_t version, const QString &archive)
{
    const QByteArray rawName = in.ReadPackBytes(in.ReadPackWord());
    // Older writers put a count byte there too, but always three option bytes after it.
    const qsizetype countRead = in.ReadPackByte();
    const qsizetype optionCount = version >= VersionWithOptionCount ? countRead : OldOptionBytes;
    const QByteArray options = in.ReadPackBytes(optionCount);
    if (PackIOError)
        return false;
    const bool unicode = version >= VersionWithUnicodeNames && !options.isEmpty() && options[0] != 0;
    // An entry whose stream is missing at the very end of the archive has nothing to write.
    if (in.PackInputEof())
        return true;
    QString decoded;
    const bool sound = DecodeDataStrInto(rawName, unicode, decoded);
    const QString name = EntryFileName(decoded);
    if (!sound || name.isEmpty()) {
        SetReadError(archive);
        return false;
    }
    return UnpackStreamToFile(in, folder + name);
}

QString WithSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Unpacks the entries that follow the header until the end of the archive or the first failed step.
void UnpackEntries(TPackInput &in, const QString &folder, uint16_t version, const QString &archive,
                   QProgressBar *bar)
{
    while (!in.PackInputEof() && !PackIOError) {
        UnpackArchiveEntry(in, folder, version, archive);
        if (bar)
            bar->setValue(static_cast<int>(qMin<qint64>(in.PackBytesRead(), INT_MAX)));
    }
}

} // namespace

int32_t UnpackModelArchive(QProgressBar *bar, const QString &archive, const QString &folder)
{
    PackIOError = false;
    PackErrorText.clear();
    const TArchiveKind kind = KindOfArchive(archive);
    QByteArray accessField;
    {
        TPackInput in;
        if (!in.OpenPackInput(archive))
            return 0;
        ReadArchiveHeader(in, kind, accessField);
        in.ClosePackInput();
        if (PackIOError)
            return 0;
    }
    const QByteArray code = AccessCodeOfField(accessField);
    if (HoldsAccessCode(code)) {
        PackErrorText = SysMsg(QStringLiteral("cm018"), QStringLiteral("Illegal password"));
        if (!AccessCodeCheck || !AccessCodeCheck(FromAnsi(code)))
            return -1;
        PackErrorText.clear();
    }

    const QString target = WithSlash(folder);
    QDir().mkpath(target);
    TPackInput in;
    if (!in.OpenPackInput(archive))
        return 0;
    if (bar) {
        bar->setMaximum(static_cast<int>(qMin<qint64>(in.PackInputSize(), INT_MAX)));
        bar->setValue(0);
        bar->show();
    }
    const uint16_t version = ReadArchiveHeader(in, kind, accessField);
    UnpackEntries(in, target, version, archive, bar);
    if (bar)
        bar->hide();
    in.ClosePackInput();
    return PackIOError ? 0 : 1;
}

bool UnpackArchiveToFolder(const QString &archive, const QString &folder)
{
    PackIOError = false;
    PackErrorText.clear();
    if (!QFileInfo::exists(ResolveCase(archive))) {
        SetReadError(archive);
        return false;
    }
    const QString target = WithSlash(folder);
    QDir().mkdir(target);
    TPackInput in;
    if (!in.OpenPackInput(archive))
        return false;
    const uint16_t version = ReadArchiveVersion(in);
    UnpackEntries(in, target, version, archive, nullptr);
    in.ClosePackInput();
    return !PackIOError;
}

bool PackSingleFile(const QString &source, const QString &target)
{
    PackIOError = false;
    PackErrorText.clear();
    QFile file(ResolveCase(source));
    if (!file.open(QIODevice::ReadOnly)) {
        SetReadError(source);
        ShowWarning(PackErrorText);
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        SetReadError(source);
        ShowWarning(PackErrorText);
        return false;
    }
    QByteArray packed;
    packed.append(static_cast<char>(PackFileVersion & 0xff));
    packed.append(static_cast<char>(PackFileVersion >> 8));
    LzhufEncode(data, packed);
    packed.append('\0');
    if (!SafeSave(ResolveCase(target), packed)) {
        SetWriteError(target);
        return false;
    }
    return true;
}

bool UnpackSingleFile(const QString &source, const QString &target)
{
    PackIOError = false;
    PackErrorText.clear();
    TPackInput in;
    if (!in.OpenPackInput(source))
        return false;
    in.ReadPackWord(); // the version word says nothing this reader needs
    const bool ok = !PackIOError && UnpackStreamToFile(in, target);
    in.ClosePackInput();
    return ok;
}

bool PackPasswordText(const QByteArray &text, QByteArray &packed)
{
    packed.clear();
    LzhufEncode(text.left(MaxAccessCodeBytes), packed);
    packed.append('\0');
    return true;
}

bool UnpackPasswordText(const QByteArray &packed, QByteArray &text)
{
    TLzhufMemorySource source(packed);
    QByteArray decoded;
    if (!LzhufDecode(source, decoded)) {
        qsizetype from = 0;
        qsizetype to = packed.size();
        while (from < to && static_cast<uint8_t>(packed[from]) <= ' ')
            ++from;
        while (to > from && static_cast<uint8_t>(packed[to - 1]) <= ' ')
            --to;
        text = packed.mid(from, to - from).left(MaxAccessCodeBytes);
        return false;
    }
    text = decoded.left(MaxAccessCodeBytes);
    return true;
}
