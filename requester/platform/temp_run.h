// What a run of the requester leaves in its temporary folder: removed when
// the run ends, and what a run that crashed left, at the next start.
#pragma once

#include <QString>

namespace sendix::platform {

// While it lives, the run holds a shared lock on ".sendix-run.lock" in the
// folder. The lock's descriptor is inherited by the programs the run starts,
// so a viewer still showing the run's imported images keeps holding it
// after the requester has ended. Whoever finds the lock free of every other
// holder knows that no run and no viewer needs the working files any more.
//
// The working files are the requester's own names: Vector2Tlc.Dat,
// Tlc2Rast.Dat, Temp*.Tlc, RTlc*.Tlc, ROut*.*, ViewList.Dat and the
// numbered images (name.001) that ViewList.Dat lists in this folder; no
// other file of the folder is touched.
class TempRun {
public:
    // At start: when no other run or viewer holds the lock, removes what
    // an earlier run left.
    explicit TempRun(const QString& folder);
    // At exit: removes them all unless another run, or a viewer started
    // from a run, still holds the lock; then the next start does.
    ~TempRun();
    TempRun(const TempRun&) = delete;
    TempRun& operator=(const TempRun&) = delete;

private:
    QString folder_;
    int lock_ = -1;
};

}  // namespace sendix::platform
