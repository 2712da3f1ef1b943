#pragma once
// The seven asset catalogues: one per image resolution set, and the sounds, fonts, music and
// common images. Their tables are written at build time from assets/data/catalogues.json,
// the same list the asset generator packages.

#include "base/ZMBaseCatalogue.h"

class ZMBaseRes480 : public ZMBaseCatalogue<ZMBaseRes480> {
public:
    void initInstance();
};

class ZMBaseRes1024 : public ZMBaseCatalogue<ZMBaseRes1024> {
public:
    void initInstance();
};

class ZMBaseRes2048 : public ZMBaseCatalogue<ZMBaseRes2048> {
public:
    void initInstance();
};

class ZMBaseResSnds : public ZMBaseCatalogue<ZMBaseResSnds> {
public:
    void initInstance();
};

class ZMBaseResFont : public ZMBaseCatalogue<ZMBaseResFont> {
public:
    void initInstance();
};

class ZMBaseResMsc : public ZMBaseCatalogue<ZMBaseResMsc> {
public:
    void initInstance();
};

class ZMBaseResCmn : public ZMBaseCatalogue<ZMBaseResCmn> {
public:
    void initInstance();
};
