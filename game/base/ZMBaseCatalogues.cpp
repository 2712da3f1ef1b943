/*
 * Fills the asset catalogues from tables generated at build time. The base class's getInstance()
 * calls each initInstance() once, on first use, and insertAll() copies the rows into the map.
 */
#include "base/ZMBaseCatalogues.h"

// Each table is generated as lines of {"path", "key"},
void ZMBaseRes480::initInstance() {
    // The generated text lands inside these braces, so it may hold nothing but rows, and at least
    // one.
    static constexpr Row rows[] = {
#include "ZMBaseRes480.inc"
    };
    // emplace() keeps the first row when a path occurs twice.
    insertAll(rows);
}

void ZMBaseRes1024::initInstance() {
    static constexpr Row rows[] = {
#include "ZMBaseRes1024.inc"
    };
    insertAll(rows);
}

void ZMBaseRes2048::initInstance() {
    static constexpr Row rows[] = {
#include "ZMBaseRes2048.inc"
    };
    insertAll(rows);
}

void ZMBaseResSnds::initInstance() {
    static constexpr Row rows[] = {
#include "ZMBaseResSnds.inc"
    };
    insertAll(rows);
}

void ZMBaseResFont::initInstance() {
    static constexpr Row rows[] = {
#include "ZMBaseResFont.inc"
    };
    insertAll(rows);
}

void ZMBaseResMsc::initInstance() {
    static constexpr Row rows[] = {
#include "ZMBaseResMsc.inc"
    };
    insertAll(rows);
}

void ZMBaseResCmn::initInstance() {
    static constexpr Row rows[] = {
#include "ZMBaseResCmn.inc"
    };
    insertAll(rows);
}
