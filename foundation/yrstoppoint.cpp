/*
 * Turns the scheduler's stopping flag into a YRException that ends the job.
 */
#include "foundation/yrstoppoint.h"

#include "foundation/yrexception.h"
#include "foundation/yrscheduler.h"

void yr_end_job_if_stopping() {
  if (yr_job_stopping()) throw YRException("server stopping", __LINE__, "yrstoppoint");
}
