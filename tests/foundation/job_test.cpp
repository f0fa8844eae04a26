/*
 * Exercises the job record: the attribute defaults, the parameters object built when none is
 * passed, which fields CopyFrom takes, and who deletes parameters and last results.
 * CountedParameters writes its destructions into a caller's int, so each test can count exactly
 * how many objects the record deleted and when.
 */
#include <gtest/gtest.h>

#include "foundation/yrjob.h"

namespace {

// Counts its own destructions, to show who deletes a parameters object.
class CountedParameters : public YRSorvekJobParametersAndResult {
 public:
  // Tag and return condition are both 0, and the int must outlive the object because the
  // destructor writes through the pointer.
  explicit CountedParameters(int* destroyed) : YRSorvekJobParametersAndResult(0, 0), _destroyed(destroyed) {}
  ~CountedParameters() override { ++*_destroyed; }

 private:
  int* _destroyed;
};

// A job function that hands its parameters back as the result, which is enough for records that
// are never run.
YRSorvekJobParametersAndResult* Identity(YRSorvekJobParametersAndResult* parameters) {
  return parameters;
}

}  // namespace

TEST(JobAttributes, Defaults) {
  YRSorvekJobAtttributes attributes;
  EXPECT_EQ(attributes._jo_name, "unknown");
  EXPECT_TRUE(attributes._jo_running);
  EXPECT_EQ(attributes._jo_return_condition, 0);
  EXPECT_EQ(attributes._jo_resources, 0u);
  EXPECT_EQ(attributes._jo_delay_us, 0u);
  EXPECT_EQ(attributes._jo_delay_ms, 0u);
  EXPECT_EQ(attributes._jo_due, 0);
  // The default stop callable is set, and calling it must be harmless.
  ASSERT_TRUE(attributes._jo_stop);
  attributes._jo_stop();
}

TEST(JobRecord, MakesParametersFromAttributesWhenNoneGiven) {
  YRSorvekJobAtttributes attributes;
  attributes._jo_return_condition = 1;
  // With null parameters, the record builds its own from the attributes: return condition 1 from
  // them, tag 1, and a back pointer to the job.
  YRSorvekJob job(Identity, nullptr, attributes);
  ASSERT_NE(job._parameters, nullptr);
  EXPECT_EQ(job._parameters->GetReturnCondition(), 1);
  EXPECT_EQ(job._parameters->GetTag(), 1);
  EXPECT_EQ(job._parameters->GetJob(), &job);
  EXPECT_EQ(job.LastResult(), nullptr);
}

TEST(JobParameters, CopyFromTakesJobAndTagButNotReturnCondition) {
  YRSorvekJob owner(Identity, nullptr, YRSorvekJobAtttributes());
  YRSorvekJobParametersAndResult source(1, 5);
  source.SetJob(&owner);
  YRSorvekJobParametersAndResult target(0, 0);
  target.CopyFrom(source);
  // The target keeps its own return condition 0, while tag 5 and the owner come from the source.
  EXPECT_EQ(target.GetReturnCondition(), 0);
  EXPECT_EQ(target.GetTag(), 5);
  EXPECT_EQ(target.GetJob(), &owner);
}

TEST(JobRecord, DeletesParametersOnceAndAnotherLastResultToo) {
  int destroyed = 0;
  {
    YRSorvekJob job(Identity, new CountedParameters(&destroyed), YRSorvekJobAtttributes());
    // Passing the record's own parameters as the result returns nothing to delete, and the object
    // is still destroyed only once.
    EXPECT_EQ(job.ReplaceLastResult(job._parameters.get()), nullptr);
  }
  EXPECT_EQ(destroyed, 1);

  destroyed = 0;
  {
    YRSorvekJob job(Identity, new CountedParameters(&destroyed), YRSorvekJobAtttributes());
    // The first distinct result fills an empty slot, so nothing comes back.
    EXPECT_EQ(job.ReplaceLastResult(new CountedParameters(&destroyed)), nullptr);
    // A second distinct result hands the first back for deletion.
    std::unique_ptr<YRSorvekJobParametersAndResult> replaced =
        job.ReplaceLastResult(new CountedParameters(&destroyed));
    ASSERT_NE(replaced, nullptr);
    replaced.reset();
    // So far only the replaced result has died; the parameters and the current result die with the
    // job, making 3.
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 3);
}

TEST(JobRecord, TakenResultBelongsToTheTaker) {
  int destroyed = 0;
  std::unique_ptr<YRSorvekJobParametersAndResult> taken;
  {
    YRSorvekJob job(Identity, new CountedParameters(&destroyed), YRSorvekJobAtttributes());
    job.ReplaceLastResult(new CountedParameters(&destroyed));
    // After TakeLastResult the slot is empty, so the job's destructor deletes only its parameters
    // (1), and the taker's reset makes 2.
    taken.reset(job.TakeLastResult());
    EXPECT_EQ(job.LastResult(), nullptr);
  }
  EXPECT_EQ(destroyed, 1);
  taken.reset();
  EXPECT_EQ(destroyed, 2);
}
