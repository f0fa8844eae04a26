/*
 * Implements a job's parameters-and-result object and the scheduler's record, which owns the
 * parameters through a unique_ptr and tracks the last result separately.
 */
#include "foundation/yrjob.h"

#include <utility>

YRSorvekJobParametersAndResult::YRSorvekJobParametersAndResult(int32_t returnCondition,
                                                               int32_t tag)
    : _tag(tag), _return_condition(returnCondition) {}

YRSorvekJobParametersAndResult::~YRSorvekJobParametersAndResult() = default;

// The return condition is not copied; the new object keeps its own.
void YRSorvekJobParametersAndResult::CopyFrom(const YRSorvekJobParametersAndResult& other) {
  _job = other._job;
  _tag = other._tag;
}

void YRSorvekJobParametersAndResult::SetReturnCondition(int32_t returnCondition) {
  _return_condition = returnCondition;
}

int32_t YRSorvekJobParametersAndResult::GetReturnCondition() const { return _return_condition; }

YRSorvekJob* YRSorvekJobParametersAndResult::GetJob() const { return _job; }

void YRSorvekJobParametersAndResult::SetJob(YRSorvekJob* job) { _job = job; }

int32_t YRSorvekJobParametersAndResult::GetTag() const { return _tag; }

YRSorvekJob::YRSorvekJob(YRSorvekJobFunction function,
                         YRSorvekJobParametersAndResult* parameters,
                         const YRSorvekJobAtttributes& attributes)
    : _function(std::move(function)),
      _attributes(attributes),
      _parameters(parameters != nullptr
                      ? parameters
                      : new YRSorvekJobParametersAndResult(attributes._jo_return_condition, 1)) {
  // Pointing the parameters at this record lets a job function reach its job through GetJob.
  _parameters->SetJob(this);
}

YRSorvekJob::~YRSorvekJob() {
  // The parameters object is deleted by its unique_ptr, so deleting it here as the last result too
  // would free it twice.
  if (_last_result != _parameters.get()) delete _last_result;
}

std::unique_ptr<YRSorvekJobParametersAndResult> YRSorvekJob::ReplaceLastResult(
    YRSorvekJobParametersAndResult* result) {
  YRSorvekJobParametersAndResult* replaced = std::exchange(_last_result, result);
  // Nothing is handed back when the old result is the parameters object, owned by _parameters, or
  // the new result itself, which stays stored; a null old result comes back as an empty pointer.
  if (replaced == _parameters.get() || replaced == result) return nullptr;
  return std::unique_ptr<YRSorvekJobParametersAndResult>(replaced);
}

YRSorvekJobParametersAndResult* YRSorvekJob::TakeLastResult() {
  return std::exchange(_last_result, nullptr);
}

YRSorvekJobParametersAndResult* YRSorvekJob::LastResult() const { return _last_result; }
