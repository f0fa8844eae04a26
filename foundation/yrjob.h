#pragma once
// A job of the scheduler: its description, the object its function works on
// and returns, and the scheduler's record of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class YRSorvekJob;

/// How a caller describes a job to YRSorvekScheduler2::AddJob.
struct YRSorvekJobAtttributes {
  /// Called by the scheduler's Stop while the job runs; should only signal the body.
  std::function<void()> _jo_stop = [] {};
  /// Cleared by Stop right after it has called _jo_stop.
  bool _jo_running = true;
  /// Return condition the parameters object starts with; in a record, the last run's.
  int32_t _jo_return_condition = 0;
  /// A job does not start while another started job holds one of these bits.
  uint64_t _jo_resources = 0;
  std::string _jo_name = "unknown";
  /// Delay before a repeated run; the two delays add up.
  uint64_t _jo_delay_us = 0;
  uint64_t _jo_delay_ms = 0;
  /// When a delayed run becomes due, in nanoseconds of the wall clock; set by the scheduler.
  int64_t _jo_due = 0;
};

/// What a job function receives and returns. Return condition 1 asks for
/// another run after the job's delay; any other value ends the job.
class YRSorvekJobParametersAndResult {
 public:
  YRSorvekJobParametersAndResult(int32_t returnCondition, int32_t tag);
  YRSorvekJobParametersAndResult(const YRSorvekJobParametersAndResult&) = delete;
  YRSorvekJobParametersAndResult& operator=(const YRSorvekJobParametersAndResult&) = delete;
  virtual ~YRSorvekJobParametersAndResult();

  /// Takes the other object's job and tag, so that a new result object carries its job.
  virtual void CopyFrom(const YRSorvekJobParametersAndResult& other);

  void SetReturnCondition(int32_t returnCondition);
  int32_t GetReturnCondition() const;
  YRSorvekJob* GetJob() const;
  void SetJob(YRSorvekJob* job);
  int32_t GetTag() const;

 private:
  YRSorvekJob* _job = nullptr;
  int32_t _tag;
  int32_t _return_condition;
};

using YRSorvekJobFunction =
    std::function<YRSorvekJobParametersAndResult*(YRSorvekJobParametersAndResult*)>;

/// The scheduler's record of one job; its address is the job's handle.
class YRSorvekJob {
 public:
  /// Takes `parameters`, or makes one (tag 1, the attributes' return condition)
  /// when it is null, and points it at this record.
  YRSorvekJob(YRSorvekJobFunction function, YRSorvekJobParametersAndResult* parameters,
              const YRSorvekJobAtttributes& attributes);
  YRSorvekJob(const YRSorvekJob&) = delete;
  YRSorvekJob& operator=(const YRSorvekJob&) = delete;
  /// Deletes the parameters object and a last result that is another object.
  ~YRSorvekJob();

  /// Stores what a run returned. A replaced last result that is neither the
  /// parameters object nor the new one is handed back for the caller to delete.
  std::unique_ptr<YRSorvekJobParametersAndResult> ReplaceLastResult(
      YRSorvekJobParametersAndResult* result);
  /// Gives up the last result: the caller owns it unless it is the parameters object.
  YRSorvekJobParametersAndResult* TakeLastResult();
  YRSorvekJobParametersAndResult* LastResult() const;

  const YRSorvekJobFunction _function;
  YRSorvekJobAtttributes _attributes;
  const std::unique_ptr<YRSorvekJobParametersAndResult> _parameters;

 private:
  YRSorvekJobParametersAndResult* _last_result = nullptr;
};
