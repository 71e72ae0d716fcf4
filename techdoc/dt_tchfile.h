// The storage unit of the technology files: the *.tch text file of a technology document, read in every older
// format, and the numbered technologies kept in a model's folder (technology document and storage).
#pragma once

#include "d_modstat.h"
#include "dt_root.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>

class TDataReader;
class TDataWriter;

// The format number this program writes.
constexpr int32_t TechFileFormat = 371;
// Width of a personnel number in a technology file.
constexpr int32_t TabnumWidth = 12;

// The document as its file holds it: a copy in the stored order with divided lines joined, the document
// itself unchanged. What a window says Write will store is read from it.
std::unique_ptr<Ops> StoredTechForm(const Ops &doc);
// The lines the file of doc holds.
int32_t StoredLineCount(const Ops &doc);

// The bytes of the file: a normalised copy of the document is written (stored order, joined, counts
// recounted), so the document itself never changes.
QByteArray BuildTechFile(const Ops &doc);
// What the file would hold of the document as it stands, in its own order and form and with every name coded
// whole: two documents of one image show and store alike, so a command that leaves it as it was changed
// nothing.
QByteArray TechDocumentImage(const Ops &doc);
// Whether the two documents have one image, found without building either: only the lines, machines and model
// record they do not share are written and compared, part by part (a part that differs counts as a change
// even should the whole images come out alike). A document and its copy after an edit of one line cost that
// line.
bool SameTechDocumentImage(const Ops &a, const Ops &b);
// Writes the file whole or not at all: on any failure the write-error box names the file, the file that was
// there stays, and the result is false.
bool SaveTechFile(const QString &fileName, const Ops &doc);

// Fills the document from a file; true on success. headerOnly takes only the six header lines;
// keepModelRef keeps the model reference the document held before the call instead of the file's. A damaged
// file gives false and, in a whole read, its message naming the file (shownName when one is given, as for a
// file unpacked from another); the document then keeps what was read before the damage, and is empty when the
// line count does not fit, so a command reads into a document of its own and takes it only on success. A
// missing file gives false without a message.
bool LoadTechFile(const QString &fileName, Ops &doc, bool headerOnly, bool keepModelRef,
                  const QString &shownName = QString());

// Lines whose OpType is neither 1 nor 2 become operations marked OPErr (all others lose the mark); with
// warn, one warning when a line was repaired.
void FixOpTypes(Ops &doc, bool warn);

// The personnel numbers of places 0..p on one line: each but the last padded to a field of 12 characters, so
// that a reader taking the whole line as the number of place 0 still reads that number right.
QByteArray EncodeTabnums(const Op &line, int32_t p, bool unicode);
// Splits that line, of a file of the given format, into the numbers of places 0..q, each a field of 12
// characters. In a file older than 371, and in a line no longer than one field, the line is the number of
// place 0 (cut to its field) and the other places stay empty. False when a field is damaged.
bool DecodeTabnums(QByteArrayView text, Op &line, int32_t q, bool unicode, int32_t version);

// Technology k of a model: CurOps written under the file name of the new form; only after it was written is
// the file of the old name form removed.
bool SaveModelTech(modelnamer &namer, int32_t k);
// Reads technology k (new name form when that file exists, else the old one), keeping the document's model
// reference.
bool LoadModelTech(modelnamer &namer, int32_t k, Ops &doc);
// The header fields of technology k.
bool ReadModelTechHeader(modelnamer &namer, int32_t k, QString &comment, QString &author, double &dateUpdate,
                         double &dateCreate, int32_t &numberOpers, QString &sizeName);
// Sets or clears the "has technologies" bit in the status file of the model of CurOps; false when the status
// could not be read or written (nothing is written then).
bool SetModelTechFlag(bool on);
