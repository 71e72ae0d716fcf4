// The records of a grades plot job: the graded pieces of a model in all chosen sizes, as the job file holds them
// and as the plot queue's layout of the grade nests fills them.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// One row of a job's comment: the model and size of one model size in the job; comp is never stored.
struct pltcmntrow {
    QString model;
    QString size;
    QString comp;
};
// At most PltCommentCapacity rows are used.
using pltcmnt = std::vector<pltcmntrow>;
constexpr int32_t PltCommentCapacity = 500;

// One grade nest: all sizes of one piece drawn over each other.
struct pltgradedet {
    int32_t nde = 0;
    float a = 0;
    float xi = 0, xa = 0, yi = 0, ya = 0;
    float xp = 0, yp = 0;
    float dl = 0, hl = 0;
    int32_t cdet = 0;
    int32_t ndet = 0;
    int32_t ccomp = 0;
    QString detname;
    QString compname;
    QString artname;
};

struct pltsizerec {
    int32_t sizen = 0;
    QString sizename;
    QString size1;
    QString size2;
};

constexpr int32_t GradeDetCapacity = 200;
constexpr int32_t GradeSizeCapacity = 500;

struct plotgrade {
    bool qx = false;
    QString filename;
    QString model;
    QString name1, name2, name3, name4;
    float dl = 0;
    float hl = 0;
    float l = 0;
    int32_t ndt = 0;
    std::vector<pltgradedet> d = std::vector<pltgradedet>(GradeDetCapacity + 1); // 1-based
    int32_t sz = 0;
    int32_t csz = 0;
    int32_t bsize = 0;
    std::vector<pltsizerec> ds = std::vector<pltsizerec>(GradeSizeCapacity + 1); // 1-based
    pltcmnt comment;
};

// The layout settings of a grades job.
struct calcgrdparam {
    int32_t GradeListX = 0;
    int32_t GradeListY = 0;
    int32_t GradeDY = 0;
    int32_t calctime = 0;
    bool GradeBSym = false;
    bool ss = false;
    bool sew = false;
};

struct DetRec;

// What the open model needs of the plot queue to write a grades job. The plotting library installs its own at
// start-up; without one no grades job can be written.
class TGradePlotServices
{
public:
    virtual ~TGradePlotServices() = default;
    // Sets every entry's dl, hl, xp, yp and the job's dl, hl.
    virtual void BuildMarkerFromGrades(plotgrade &pg, const calcgrdparam &prm) = 0;
    // Creates the job file of the current plotter and writes its header; false when nothing was written.
    virtual bool CreateGradePlotFile(plotgrade &pg, bool queueIt) = 0;
    virtual void WriteGradePieceLine(DetRec &piece, int32_t entry, const plotgrade &pg, int32_t sizeEntry) = 0;
    virtual bool CloseGradePlotFile(plotgrade &pg, int32_t copies) = 0;
};

extern TGradePlotServices *GradePlotServices;
