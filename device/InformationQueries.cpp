// Information queries: each asks the driver for the reply of one selector, gives it the
// fixed time to answer and copies whatever InfoReply then holds. The bytes are the
// driver's; the library passes them through without looking.
#include "OzmiraDev.h"
#include "device/BoundedCopy.h"
#include "device/Request.h"

using namespace ozmira;

namespace {

enum Selector : std::int32_t {
  kHandheldCopyright = 0,
  kHandheldVersion = 1,
  kHandheldDate = 2,
  kPODCopyright = 3,
  kPODVersion = 4,
  kPODDate = 5,
  kHandsetAssignmentTable = 6,
  kRFReceiveStrength = 7,
  kPODChannel = 8,
  kEnergyMap = 9,
};

int Query(Selector selector, unsigned char* buffer) {
  SharedData* view = RaiseRequest(&SharedData::InfoRequest, [&](SharedData& v) {
    Store(v.InfoSelector, std::int32_t{selector});
  });
  if (view) {
    WaitForReply();
    CopyBounded(view->InfoReply, Load(view->InfoLength), kInfoReplySize, buffer);
  }
  return 1;
}

}  // namespace

extern "C" {

int OZ_GetHandheldCopyright(unsigned char* buffer) { return Query(kHandheldCopyright, buffer); }
int OZ_GetHandheldVersion(unsigned char* buffer) { return Query(kHandheldVersion, buffer); }
int OZ_GetHandheldDate(unsigned char* buffer) { return Query(kHandheldDate, buffer); }
int OZ_GetPODCopyright(unsigned char* buffer) { return Query(kPODCopyright, buffer); }
int OZ_GetPODVersion(unsigned char* buffer) { return Query(kPODVersion, buffer); }
int OZ_GetPODDate(unsigned char* buffer) { return Query(kPODDate, buffer); }
int OZ_GetHandsetAssignmentTable(unsigned char* buffer) {
  return Query(kHandsetAssignmentTable, buffer);
}
int OZ_GetRFReceiveStrength(unsigned char* buffer) { return Query(kRFReceiveStrength, buffer); }
int OZ_PODChannel(unsigned char* buffer) { return Query(kPODChannel, buffer); }
int OZ_EnergyMap(unsigned char* buffer) { return Query(kEnergyMap, buffer); }

// Seven complete queries in a row, selectors 0 to 6, each with its own wait.
int OZ_OzmiraInfo(unsigned char* handheldCopyright, unsigned char* handheldVersion,
                  unsigned char* handheldDate, unsigned char* podCopyright,
                  unsigned char* podVersion, unsigned char* podDate,
                  unsigned char* assignmentTable) {
  Query(kHandheldCopyright, handheldCopyright);
  Query(kHandheldVersion, handheldVersion);
  Query(kHandheldDate, handheldDate);
  Query(kPODCopyright, podCopyright);
  Query(kPODVersion, podVersion);
  Query(kPODDate, podDate);
  Query(kHandsetAssignmentTable, assignmentTable);
  return 1;
}

}  // extern "C"
