// The shop's qxsc.delmode script.
