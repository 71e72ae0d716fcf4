// The record that says where a model lives and what state it is in (application base, model naming).
#pragma once

#include <QString>

#include <cstdint>

enum modeltype : uint8_t { DBModel = 0, PackModel = 1, BAKModel = 2, UnKnownModel = 3 };

struct modelnamer {
    int16_t bpath = 0;
    QString cmodpath;
    QString cpath;
    QString pathid;
    QString name;
    QString idx;
    bool tempmodel = false;
    bool stpath = false;
    modeltype mtype = DBModel;
    uint16_t uic = 0;
    uint16_t status = 0;
    uint16_t user = 0;
    int32_t caduserx = 0;
    int32_t lastdate = 0;
    int32_t ndet = 0;
    int32_t baseszx = 0;
    QString lockingcomp;
    QString lockingmodl;
    QString lockingmark;
    QString lockprogid;
    uint16_t locktype = 0;
    QString modelname;
    QString csname;
    bool errx = false;
    bool fullist = false;
    bool useshortlist = false;
    bool showstatus = false;
    bool picture = false;
};
