// The shop's qxsc.paymode script.
