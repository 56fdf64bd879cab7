// The shop's shop script.
