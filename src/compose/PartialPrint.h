#pragma once

// The nine print options, one per group of items. An option that is off leaves its group out
// of the preview and of the printed page alike. All nine are on at every start.
struct TPartialPrint {
  // Front spread
  bool acPrintSeriaNumb = true;   // series and number
  bool acPrintFIO = true;         // full name with the gender ending after it
  bool acPrintSchoolName = true;  // year of graduation and the school-name lines
  bool acPrintMarks = true;       // subjects with their final marks
  bool acPrintDPAMarks = true;    // the DPA block
  // Back side
  bool acPrintFacults = true;     // electives with their gender ending
  bool acPrintAwards = true;      // the awards block
  bool acPrintChief = true;       // head of the school
  bool acPrintDateRegNum = true;  // date of issue and registration number
};
