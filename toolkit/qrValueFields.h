// Number fields beside the value controls (dials, balls, scale boxes): reading typed numbers,
// showing whole numbers and stepping the focus along a row of fields.
#pragma once

class qrEditField;

// The field's text read as a float ("%f"); false, and nothing stored, when the field is null
// or its text holds no finite number.
bool ReadFieldNumber(qrEditField* field, double* out);
// Shows the value truncated towards zero ("%d"); nothing without a field.
void ShowFieldInteger(qrEditField* field, double value);
// Moves the focus one field along the row (forward or backward); with none of them focused
// the first (or the last) takes it.  False when the end is reached or there are no fields.
bool StepFieldFocus(qrEditField* const* fields, int count, bool forward);
