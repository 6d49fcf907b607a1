/*
 * Declares Low and includes nothing itself.
 */
#pragma once
int Low();
