// TApplication_FA, the window's link to flexAnalysis's automation server. It is not connected when it
// is made; the first call connects, to a flexAnalysis that is already running or else to a new one,
// and subscribes to its processing events. It holds that connection while it lives and when it is
// destroyed it cancels the subscription and releases its reference; flexAnalysis keeps running.
// HRESULTs stay in here: failures are EOleError with the message the user sees.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string_view>

#include "ComPtr.h"
#include "FlexAnalysis_TLB.h"

namespace quillmere {

class ProcessingEventSink;

class TApplication_FA {
 public:
  using TCommitProcessedAnalysesEvent =
      std::function<void(TApplication_FA& Sender, const VARIANT& vAnalysisIDs)>;

  TApplication_FA();
  // The event sink points back here, so the link stays where it was made.
  TApplication_FA(const TApplication_FA&) = delete;
  TApplication_FA& operator=(const TApplication_FA&) = delete;
  ~TApplication_FA();

  // Puts Visible, connecting first; a put that fails changes nothing and is no failure.
  // Throws EOleError when connecting fails: "<system text>, ClassID: {...}".
  void Set_Visible(VARIANT_BOOL value);

  // Set_Visible for the first call of a piece of work: when the put finds that the server has gone
  // away (the user closed flexAnalysis since the last use), the dead connection is dropped and the
  // put is made once more on a new one, which finds or starts a flexAnalysis that can do the work.
  void Set_VisibleReconnecting(VARIANT_BOOL value);

  // A fresh reference to the analyses collection, connecting first. Throws EOleError.
  ComPtr<ISIAnalyses> Get_Analyses();

  bool Connected() const noexcept { return static_cast<bool>(application_); }
  bool Subscribed() const noexcept { return cookie_ != 0; }

  // Raised for flexAnalysis's CommitProcessedAnalyses event; unassigned in the window.
  TCommitProcessedAnalysesEvent OnCommitProcessedAnalyses;

 private:
  ISIApplication& Application();
  void Connect();
  // Cancels the subscription and drops the reference, so that the next call connects anew. For a
  // server that has gone away: the calls on it are tried and their failures ignored.
  void Disconnect() noexcept;
  // flexAnalysis's point for its processing events, or null where it offers none.
  ComPtr<IConnectionPoint> EventPoint() const noexcept;
  void Subscribe() noexcept;
  void Unsubscribe() noexcept;

  ComPtr<ISIApplication> application_;
  ComPtr<ProcessingEventSink> sink_;
  DWORD cookie_ = 0;
};

// Opens one file in the collection without running a method on it; the analysis that flexAnalysis
// hands back is released at once. Throws EOleError with the server's description of a failure.
void OpenAnalysis(ISIAnalyses& analyses, std::u16string_view fileName);

}  // namespace quillmere
