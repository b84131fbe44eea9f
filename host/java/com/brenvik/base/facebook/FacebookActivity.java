package com.brenvik.base.facebook;

/** The social login's answer: the e-mail address of the signed-in user. */
public final class FacebookActivity {
    private FacebookActivity() {}

    public static native void setUserEmail(String email);
}
