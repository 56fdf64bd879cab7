// The shop's qxsc.validate script.
